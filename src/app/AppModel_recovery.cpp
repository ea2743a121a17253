// Captures that an abrupt end (a crash, a kill, a quit that could not wait)
// left while their clips were being cut: the segments they need are still in
// the buffer, so the next start cuts the clips from those.

#include "app/AppModel.h"

#include "app/AnalysisController.h"
#include "app/RecordingEngines.h"
#include "capture/LeftoverSegments.h"
#include "model/AppLog.h"
#include "model/EnvironmentInfo.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>

namespace tollix {

QString AppModel::notSavedMessage()
{
    return QStringLiteral("Recording was not saved (app quit during capture)");
}

void AppModel::recoverSavingCaptures()
{
    QList<QUuid> saving;
    for (const BugCapture &capture : m_bugs) {
        if (capture.status.state() == BugStatus::State::saving)
            saving.append(capture.id);
    }
    if (saving.isEmpty() || !m_services.capture) {
        for (const QUuid &id : saving)
            markFailed(id, notSavedMessage());
        m_store.clearBuffer();
        return;
    }
    // Quitting waits for these as for any capture being saved.
    setPendingCaptureCount(m_pendingCaptureCount + 1);
    recoverCaptures(this, saving, m_services.capture->leftoverSegments(m_store.bufferDirectory()));
}

QCoro::Task<void> AppModel::recoverCaptures(QPointer<AppModel> model, QList<QUuid> ids,
                                            QFuture<QList<SegmentInfo>> leftovers)
{
    const QList<SegmentInfo> segments = co_await leftovers;
    if (!model)
        co_return;

    const double preRoll = double(model->m_settings.bufferMinutes()) * 60.0;
    const double postRoll = model->m_settings.postRollSeconds();
    QHash<QUuid, QList<SegmentInfo>> needed;
    QSet<QString> kept;
    for (const QUuid &id : ids) {
        const auto capture = model->bug(id);
        if (!capture)
            continue;
        const double mark = double(capture->createdAt.toMSecsSinceEpoch()) / 1000.0;
        const QList<SegmentInfo> chosen =
            LeftoverSegments::forMark(segments, mark, preRoll, postRoll);
        needed.insert(id, chosen);
        for (const SegmentInfo &segment : chosen)
            kept.insert(QFileInfo(segment.url).fileName());
    }
    // Whatever no capture needs goes as at every start.
    model->m_store.clearBuffer(kept);

    for (const QUuid &id : ids) {
        const QList<SegmentInfo> chosen = needed.value(id);
        std::optional<QString> failure;
        if (chosen.isEmpty()) {
            failure = notSavedMessage();
        } else {
            try {
                co_await model->recoverCapture(id, chosen);
            } catch (const std::exception &error) {
                failure =
                    notSavedMessage() + QStringLiteral(": ") + QString::fromUtf8(error.what());
            }
        }
        if (!model)
            co_return;
        if (failure)
            model->markFailed(id, *failure);
    }
    // The recovered clips hold them now.
    for (const SegmentInfo &segment : segments) {
        if (kept.contains(QFileInfo(segment.url).fileName()))
            QFile::remove(segment.url);
    }
    model->setPendingCaptureCount(model->m_pendingCaptureCount - 1);
}

QCoro::Task<void> AppModel::recoverCapture(QUuid id, QList<SegmentInfo> segments)
{
    QPointer<AppModel> self(this);
    std::optional<BugCapture> capture = bug(id);
    const std::optional<Session> owner = capture ? session(capture->sessionID) : std::nullopt;
    if (!owner)
        co_return;
    m_store.bugFolder(*capture, *owner);
    const std::optional<QString> folder = m_store.bugFolderPath(*capture, *owner);
    if (!folder)
        throw LibraryError(QStringLiteral("The capture's folder name is not valid."));
    const QString clipPath = *folder + QStringLiteral("/capture.mp4");
    const ExportedClip clip = co_await m_services.capture->exportClip(segments, clipPath);
    if (!self)
        co_return;

    const double mark = double(capture->createdAt.toMSecsSinceEpoch()) / 1000.0;
    ClipInfo info;
    info.fileName = QStringLiteral("capture.mp4");
    info.durationSeconds = clip.durationSeconds;
    info.width = clip.width;
    info.height = clip.height;
    info.fileSize = QFileInfo(clipPath).size();
    info.startDate = QDateTime::fromMSecsSinceEpoch(qint64(clip.startHost * 1000.0), Qt::UTC);
    info.markOffset = clip.clipTime(mark);
    info.preRollSeconds = double(m_settings.bufferMinutes()) * 60.0;
    info.postRollSeconds = m_settings.postRollSeconds();

    const QString thumbnail = *folder + QStringLiteral("/thumbnail.jpg");
    co_await m_services.capture->writeThumbnail(clipPath, std::max(info.markOffset, 0.0),
                                                thumbnail);
    if (!self)
        co_return;
    // Deleted or changed meanwhile: not brought back.
    capture = bug(id);
    if (!capture || capture->status.state() != BugStatus::State::saving)
        co_return;
    capture->clip = info;
    if (QFileInfo::exists(thumbnail))
        capture->thumbnailFileName = QStringLiteral("thumbnail.jpg");
    // The input events of the run that ended went with it.
    capture->eventCount = 0;
    capture->environment =
        EnvironmentInfo::snapshot(std::nullopt, owner->sourceDescription, info, {});
    AppLog::capture().info(QStringLiteral("Capture #%1 got its clip from the buffer the last run "
                                          "left"),
                           capture->number);
    settleSavedCapture(*capture);
}

void AppModel::settleSavedCapture(BugCapture capture)
{
    const bool later = capture.action == CaptureAction::saveForLater;
    capture.status = later ? BugStatus::savedForLater() : BugStatus::queued();
    updateBug(capture);
    if (!later && m_settings.autoAnalyze())
        analysis().queueAnalysis(capture.id);
}

} // namespace tollix
