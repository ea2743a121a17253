#pragma once

#include "ai/AIAnalysisResult.h"
#include "ai/AIProvider.h"
#include "model/Annotation.h"
#include "model/CancellationToken.h"
#include "model/EnvironmentInfo.h"
#include "model/InputEvent.h"
#include "model/KnownReport.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tollix {

// Everything the capture workflow knows about one capture to analyse. Times
// are seconds on the clip's own time line (0 = its first frame).
struct BugAnalysisContext
{
    QUuid bugID;
    qint64 bugNumber = 0;
    // The capture's clip, an MP4 file.
    QUrl clipURL;
    double clipDuration = 0;
    // Where on the clip the tester marked the bug.
    double markOffset = 0;
    // The capture's "frames" folder: sampled frames are written here.
    QUrl framesFolder;
    // The capture's "annotations" folder: rendered drawings are written here.
    QUrl annotationsFolder;
    // The library's root: both folders are reached from it without following
    // a link. Empty, from each folder's parent.
    QString libraryRoot;
    // As filtered by the capture's evidence choices.
    QList<InputEvent> events;
    EnvironmentInfo environment;
    // The tester's comment with the notes the workflow appends.
    QString comment;
    // All drawings made on the clip, in their stored order.
    QList<Annotation> annotations;
    qint64 maxFrames = 48;
    // Largest width and height of a sampled frame, in pixels.
    qint64 frameMaxWidth = 1280;
    bool includeTimeline = true;
    // Where the tester started speaking, for a capture made from speech.
    std::optional<double> spokenStart;
    // Reports of other captures of the project, chosen by the workflow.
    QList<KnownReport> knownReports;

    bool operator==(const BugAnalysisContext &) const = default;

    struct RunResult
    {
        AIAnalysisResult result;
        // Sampled frames sent with the request (0 when the video was sent).
        qint64 frameCount = 0;
    };

    // Runs one analysis of the capture with provider: checks the provider,
    // samples frames (unless it takes the video), renders the drawings, cuts
    // the images to what the provider accepts and awaits its answer. Fails
    // with the provider's errors, FileError when the frames or annotations
    // folder cannot be made or is a link,
    // RecorderError::noFrames when no frame can be decoded, or
    // CancellationError. Call it from a thread with an event loop; the
    // blocking steps run on the thread pool.
    static QCoro::Task<RunResult> prepareRequest(BugAnalysisContext context,
                                                 std::shared_ptr<const AIProvider> provider,
                                                 ProgressCallback progress,
                                                 CancellationToken cancellation = {});
};

} // namespace tollix
