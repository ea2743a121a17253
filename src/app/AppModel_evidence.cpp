#include "app/AppModel.h"

#include "app/BugFilesController.h"
#include "capture/ExportedClip.h"
#include "model/AppLog.h"
#include "model/TimestampNote.h"
#include "platform/media/FrameGrabber.h"
#include "storage/LibraryStore.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent>

#include <exception>

namespace tollix {

namespace {

const QString evidenceClipName = QStringLiteral("evidence.mp4");
const QString evidenceImageName = QStringLiteral("evidence.jpg");
// The evidence clip widens the bug window by this much on each side.
constexpr double clipMargin = 1.0;
constexpr double shortestClip = 0.8;
// A clip that would keep more than the whole clip less this is no evidence.
constexpr double leastCut = 0.1;
constexpr int largestImageSide = 2000;
constexpr double frameTolerance = 0.5;
constexpr double jpegQuality = 0.8;

std::optional<double> clipSeconds(const QString &text)
{
    TimestampNote note;
    note.time = text;
    return note.seconds();
}

// Writes the frame near time as a JPEG; the failure's text, or nothing.
std::optional<QString> writeStill(const QString &clip, double time, double duration,
                                  const QString &output)
{
    const double at = std::max(std::min(std::max(time, 0.0), duration - leastCut), 0.0);
    platform::FrameGrabber grabber(clip, QSize(largestImageSide, largestImageSide), frameTolerance);
    const std::optional<QImage> image = grabber.imageAt(at);
    if (!image)
        return grabber.errorText().isEmpty()
                   ? QStringLiteral("No frame of the recording near that time")
                   : grabber.errorText();
    const std::optional<QByteArray> jpeg = ExportedClip::jpegData(*image, jpegQuality);
    if (!jpeg)
        return QStringLiteral("Could not encode thumbnail");
    QString error;
    if (!LibraryStore::writeAtomically(output, *jpeg, &error))
        return error;
    return std::nullopt;
}

} // namespace

QCoro::Task<void> AppModel::makeEvidence(QUuid id)
{
    const auto capture = bug(id);
    if (!capture || !capture->clip || !capture->report)
        co_return;
    const auto owner = session(capture->sessionID);
    if (!owner)
        co_return;
    const std::optional<QString> clip = m_store.clipURL(*capture, *owner);
    const std::optional<QString> found = m_store.bugFolderPath(*capture, *owner);
    if (!clip || !found)
        co_return;
    const QString folder = *found;
    const EvidenceChoice choice = capture->report->evidence;
    const std::optional<BugWindow> window = capture->report->bugWindow;
    const QString screenshotTime = capture->report->screenshotTime;
    const double duration = capture->clip->durationSeconds;
    const double markOffset = capture->clip->markOffset;
    QPointer<AppModel> model(this);

    bool clipMade = false;
    if (choice != EvidenceChoice::screenshot && window) {
        const auto start = clipSeconds(window->start);
        const auto end = clipSeconds(window->end);
        if (start && end) {
            const double from = std::max(*start - clipMargin, 0.0);
            const double to = std::min(*end + clipMargin, duration);
            if (to - from >= shortestClip && to - from <= duration - leastCut) {
                const QString output = folder + u'/' + evidenceClipName;
                try {
                    QFuture<void> trimmed = ExportedClip::trim(*clip, from, to, output);
                    co_await trimmed;
                    clipMade = true;
                } catch (const std::exception &error) {
                    AppLog::ai().error(QStringLiteral("Evidence trim failed: %1"),
                                       QString::fromUtf8(error.what()));
                }
            }
        }
    }

    bool imageMade = false;
    if (choice != EvidenceChoice::video) {
        std::optional<double> time = clipSeconds(screenshotTime);
        if (!time && window)
            time = clipSeconds(window->end);
        const double at = time.value_or(markOffset);
        const QString source = *clip;
        const QString output = folder + u'/' + evidenceImageName;
        QFuture<std::optional<QString>> still = QtConcurrent::run(
            [source, at, duration, output] { return writeStill(source, at, duration, output); });
        const std::optional<QString> failure = co_await still;
        if (failure)
            AppLog::ai().error(QStringLiteral("Evidence screenshot failed: %1"), *failure);
        imageMade = !failure;
    }

    if (!model)
        co_return;
    auto current = model->bug(id);
    if (!current)
        co_return;
    if (choice != EvidenceChoice::screenshot && clipMade) {
        if (current->evidenceClipFileName != evidenceClipName)
            BugFilesController::removeFile(current->evidenceClipFileName, folder);
        current->evidenceClipFileName = evidenceClipName;
    }
    if (choice == EvidenceChoice::video) {
        BugFilesController::removeFile(current->evidenceImageFileName, folder);
        current->evidenceImageFileName.reset();
    }
    if (choice == EvidenceChoice::screenshot) {
        BugFilesController::removeFile(current->evidenceClipFileName, folder);
        current->evidenceClipFileName.reset();
    }
    if (imageMade) {
        if (current->evidenceImageFileName != evidenceImageName)
            BugFilesController::removeFile(current->evidenceImageFileName, folder);
        current->evidenceImageFileName = evidenceImageName;
    }
    model->updateBug(*current);
}

} // namespace tollix
