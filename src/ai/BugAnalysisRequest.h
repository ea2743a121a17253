#pragma once

#include "ai/AnnotatedFrame.h"
#include "ai/SampledFrame.h"
#include "model/Annotation.h"
#include "model/EnvironmentInfo.h"
#include "model/InputEvent.h"
#include "model/KnownReport.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tollix {

// What a provider's analyze receives for one capture. Times are seconds on
// the clip's own time line (0 = its first frame).
struct BugAnalysisRequest
{
    qint64 bugNumber = 0;
    // The clip file; the provider that takes video uploads it.
    QUrl clipURL;
    double clipDuration = 0;
    double markOffset = 0;
    // In time order, within the provider's image budget; empty for a
    // provider that takes the video.
    QList<SampledFrame> frames;
    // Within the image budget, in the order of the capture's annotations.
    QList<AnnotatedFrame> annotatedFrames;
    QList<InputEvent> events;
    EnvironmentInfo environment;
    QString comment;
    // Every annotation of the capture, also those without shapes and those
    // whose frame could not be rendered.
    QList<Annotation> annotations;
    bool includeTimeline = true;
    // Where the tester started speaking, for a capture made from speech.
    std::optional<double> spokenStart;
    QList<KnownReport> knownReports;

    bool operator==(const BugAnalysisRequest &) const = default;
};

} // namespace tollix
