// Captures that an abrupt end left while their clips were being cut: the
// segments they need are still in the buffer and their events in its
// journal, so the next start cuts the clips from those.

#include "app/library/RecoveryController.h"

#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/recording/RecordingEngines.h"
#include "capture/LeftoverSegments.h"
#include "input/EventJournal.h"
#include "model/AppLog.h"
#include "model/EnvironmentInfo.h"
#include "platform/files/FolderDescriptor.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

namespace tollix {

namespace {

const QString interruptedMessage = QStringLiteral(
    "Analysis was interrupted. Automatic analysis is off — use Re-analyse when you want it.");

bool wasInAnalysis(BugStatus::State state)
{
    return state == BugStatus::State::queued || state == BugStatus::State::waitingForProvider ||
           state == BugStatus::State::analyzing;
}

} // namespace

RecoveryController::RecoveryController(CaptureLibrary &library, MarkingController &marking,
                                       AnalysisController &analysis, const LibraryStore &store,
                                       const AppSettings &settings, CaptureEngines *capture,
                                       QObject *parent)
    : QObject(parent), m_library(library), m_marking(marking), m_analysis(analysis), m_store(store),
      m_settings(settings), m_capture(capture)
{}

QString RecoveryController::notSavedMessage()
{
    return QStringLiteral("Recording was not saved (app quit during capture)");
}

void RecoveryController::closeOpenSessions()
{
    QList<Session> sessions = m_library.sessions();
    bool changed = false;
    for (Session &session : sessions) {
        if (session.endedAt)
            continue;
        session.endedAt = session.startedAt;
        changed = true;
        m_closedAtStart.append(session.id);
        try {
            m_store.saveSession(session);
        } catch (const LibraryError &error) {
            AppLog::store().error(QStringLiteral("Closing session %1 failed: %2"),
                                  logPublic(session.folderName), error.description());
            m_library.keepSessionUnsaved(session.id);
        }
    }
    if (changed)
        m_library.setSessions(sessions);
}

void RecoveryController::repairCaptures()
{
    // What each capture needs is decided first and only the ids are kept:
    // a copy of the list held while captures change would have the first
    // change copy every record of the library.
    enum class Repair { notSaved, analyse, interrupted };
    QList<std::pair<QUuid, Repair>> repairs;
    for (const CaptureSummary &capture : m_library.bugs()) {
        const BugStatus::State state = capture.status.state();
        if (wasInAnalysis(state) && !capture.clip)
            repairs.append({capture.id, Repair::notSaved});
        else if (wasInAnalysis(state) && m_settings.autoAnalyze())
            repairs.append({capture.id, Repair::analyse});
        // Saved and waiting for the user, who never asked for an analysis:
        // it stays as it was.
        else if (state == BugStatus::State::queued)
            continue;
        else if (wasInAnalysis(state))
            repairs.append({capture.id, Repair::interrupted});
    }
    for (const auto &[id, repair] : repairs) {
        switch (repair) {
        case Repair::notSaved:
            markFailed(id, notSavedMessage());
            break;
        case Repair::analyse:
            m_analysis.queueAnalysis(id);
            break;
        case Repair::interrupted:
            markFailed(id, interruptedMessage);
            break;
        }
    }
}

void RecoveryController::markFailed(const QUuid &id, const QString &message)
{
    m_library.setBugStatus(id, BugStatus::failed(message));
}

// Captures being recovered count as captures being saved: quitting waits
// for them.
void RecoveryController::addPendingCaptures(qint64 change)
{
    m_marking.setPendingCaptureCount(m_marking.pendingCaptureCount() + change);
}

void RecoveryController::recoverSavingCaptures()
{
    QList<QUuid> saving;
    for (const CaptureSummary &capture : m_library.bugs()) {
        if (capture.status.state() == BugStatus::State::saving)
            saving.append(capture.id);
    }
    if ((saving.isEmpty() && m_closedAtStart.isEmpty()) || !m_capture) {
        for (const QUuid &id : saving)
            markFailed(id, notSavedMessage());
        m_store.clearBuffer();
        return;
    }
    addPendingCaptures(1);
    recoverCaptures(this, saving, m_capture->leftoverSegments(m_store.bufferDirectory()));
}

QCoro::Task<void> RecoveryController::recoverCaptures(QPointer<RecoveryController> self,
                                                      QList<QUuid> ids,
                                                      QFuture<QList<SegmentInfo>> leftovers)
{
    const QList<SegmentInfo> segments = co_await leftovers;
    if (!self)
        co_return;
    const QString journalPath =
        QDir(self->m_store.bufferDirectory()).filePath(EventJournal::fileName());
    QFuture<QList<InputEvent>> journalRead =
        QtConcurrent::run([journalPath] { return EventJournal::read(journalPath); });
    const QList<InputEvent> journal = co_await journalRead;
    if (!self)
        co_return;

    double lastWritten = 0;
    for (const SegmentInfo &segment : segments)
        lastWritten = std::max(lastWritten, segment.endHost);
    for (const InputEvent &event : journal)
        lastWritten = std::max(lastWritten, event.endTime.value_or(event.time));
    if (lastWritten > 0)
        self->endClosedSession(lastWritten);

    const double preRoll = double(self->m_settings.bufferMinutes()) * 60.0;
    const double postRoll = self->m_settings.postRollSeconds();
    QHash<QUuid, QList<SegmentInfo>> needed;
    QSet<QString> kept;
    for (const QUuid &id : ids) {
        const auto capture = self->m_library.bug(id);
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
    self->m_store.clearBuffer(kept);

    for (const QUuid &id : ids) {
        const QList<SegmentInfo> chosen = needed.value(id);
        std::optional<QString> failure;
        if (chosen.isEmpty()) {
            failure = notSavedMessage();
        } else {
            try {
                co_await self->recoverCapture(id, chosen, journal);
            } catch (const std::exception &error) {
                failure =
                    notSavedMessage() + QStringLiteral(": ") + QString::fromUtf8(error.what());
            }
        }
        if (!self)
            co_return;
        if (failure)
            self->markFailed(id, *failure);
    }
    // The recovered clips hold them now.
    for (const SegmentInfo &segment : segments) {
        if (kept.contains(QFileInfo(segment.url).fileName()))
            static_cast<void>(platform::FolderDescriptor::removePath(segment.url));
    }
    self->addPendingCaptures(-1);
}

void RecoveryController::endClosedSession(double end)
{
    const QDateTime endDate = QDateTime::fromMSecsSinceEpoch(qRound64(end * 1000.0), Qt::UTC);
    std::optional<Session> latest;
    for (const QUuid &id : std::exchange(m_closedAtStart, {})) {
        const std::optional<Session> closed = m_library.session(id);
        if (closed && closed->startedAt < endDate &&
            (!latest || latest->startedAt < closed->startedAt))
            latest = closed;
    }
    if (!latest)
        return;
    latest->endedAt = endDate;
    QList<Session> sessions = m_library.sessions();
    for (Session &session : sessions) {
        if (session.id == latest->id)
            session = *latest;
    }
    m_library.setSessions(sessions);
    try {
        m_store.saveSession(*latest);
    } catch (const LibraryError &error) {
        AppLog::store().error(QStringLiteral("Ending session %1 failed: %2"),
                              logPublic(latest->folderName), error.description());
        m_library.keepSessionUnsaved(latest->id);
    }
}

QCoro::Task<void> RecoveryController::recoverCapture(QUuid id, QList<SegmentInfo> segments,
                                                     QList<InputEvent> journal)
{
    QPointer<RecoveryController> self(this);
    std::optional<BugCapture> capture = m_library.bug(id);
    const std::optional<Session> owner =
        capture ? m_library.session(capture->sessionID) : std::nullopt;
    if (!owner)
        co_return;
    m_store.bugFolder(*capture, *owner);
    const std::optional<QString> folder = m_store.bugFolderPath(*capture, *owner);
    if (!folder)
        throw LibraryError(QStringLiteral("The capture's folder name is not valid."));
    const QString clipPath = *folder + QStringLiteral("/capture.mp4");
    const ExportedClip clip = co_await m_capture->exportClip(segments, clipPath);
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
    co_await m_capture->writeThumbnail(clipPath, std::max(info.markOffset, 0.0), thumbnail);
    if (!self)
        co_return;
    // Deleted or changed meanwhile: not brought back.
    capture = m_library.bug(id);
    if (!capture || capture->status.state() != BugStatus::State::saving)
        co_return;
    capture->clip = info;
    if (QFileInfo::exists(thumbnail))
        capture->thumbnailFileName = QStringLiteral("thumbnail.jpg");
    // The events of the clip's window, on its clock, as a saved mark gets
    // them.
    const double clipEnd = clip.map.isEmpty()
                               ? clip.startHost + clip.durationSeconds
                               : clip.map.constLast().startHost + clip.map.constLast().duration;
    QList<InputEvent> events;
    for (InputEvent event : journal) {
        if (event.endTime.value_or(event.time) < clip.startHost || event.time > clipEnd + 0.5)
            continue;
        event.time = clip.clipTime(event.time);
        if (event.endTime)
            event.endTime = clip.clipTime(*event.endTime);
        events.append(event);
    }
    m_store.saveEvents(events, *capture, *owner);
    capture->eventCount = events.size();
    capture->environment =
        EnvironmentInfo::snapshot(std::nullopt, owner->sourceDescription, info, events);
    AppLog::capture().info(QStringLiteral("Capture #%1 got its clip from the buffer the last run "
                                          "left"),
                           capture->number);
    m_marking.settleSavedCapture(*capture);
}

} // namespace tollix
