#pragma once

#include "ai/AnnotatedFrame.h"
#include "ai/SampledFrame.h"

#include <QList>

namespace tollix {

// Cuts the images of one request down to what a provider accepts: the
// tester's drawings come first, and at least one sampled frame stays.
struct ImageBudget
{
    QList<SampledFrame> frames;
    QList<AnnotatedFrame> annotatedFrames;
    // max(maxImages, 1).
    qint64 budget = 1;
    // Whether anything was cut.
    bool clamped = false;

    // Sampled frames beyond their share are dropped evenly, keeping the
    // first and the time order; annotated frames beyond the whole budget are
    // dropped from the end.
    static ImageBudget apply(QList<SampledFrame> frames, QList<AnnotatedFrame> annotatedFrames,
                             qint64 maxImages);
    // The positions of the keep frames picked evenly out of count.
    static QList<qsizetype> evenPositions(qsizetype count, qsizetype keep);
};

} // namespace tollix
