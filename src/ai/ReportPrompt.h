#pragma once

#include "ai/BugAnalysisRequest.h"
#include "ai/SampledFrame.h"
#include "model/Annotation.h"
#include "model/AnnotationShape.h"
#include "model/InputEvent.h"

#include <QList>
#include <QString>

namespace tollix {

// The words every provider sends its model for one capture: fixed
// instructions, a Markdown body with everything known about the capture,
// and a closing order to answer in JSON. A provider that sends images puts
// them between body and closing: each sampled frame after its caption, then
// each annotated frame after its caption.
class ReportPrompt
{
public:
    struct Texts
    {
        QString instructions;
        QString body;
        QString closing;

        bool operator==(const Texts &) const = default;
    };

    static Texts build(const BugAnalysisRequest &request);

    // "Frame @ mm:ss.t (relation to the mark)" and the frame's reason.
    static QString frameCaption(const SampledFrame &frame, const BugAnalysisRequest &request);
    static QString annotatedFrameCaption(const Annotation &annotation);
    // One line naming the shapes ("2 rectangles, an arrow") and their labels.
    static QString annotationSummary(const QList<AnnotationShape> &shapes);
    // Stable ascending order by time: equal times keep their order.
    static QList<Annotation> annotationsInTimeOrder(const QList<Annotation> &annotations);

    ReportPrompt() = delete;
};

} // namespace tollix
