#include "ai/ImageBudget.h"

#include <algorithm>

namespace tollix {

QList<qsizetype> ImageBudget::evenPositions(qsizetype count, qsizetype keep)
{
    QList<qsizetype> positions;
    const double step = double(count) / double(keep);
    for (qsizetype i = 0; i < keep; ++i)
        positions.append(std::min(qsizetype(step * double(i)), count - 1));
    return positions;
}

ImageBudget ImageBudget::apply(QList<SampledFrame> frames, QList<AnnotatedFrame> annotatedFrames,
                               qint64 maxImages)
{
    ImageBudget result;
    result.budget = std::max<qint64>(maxImages, 1);
    const qsizetype frameCount = frames.size();
    const qsizetype annotatedCount = annotatedFrames.size();
    if (frameCount + annotatedCount > result.budget) {
        result.clamped = true;
        const qsizetype keep = std::max<qsizetype>(result.budget - annotatedCount, 1);
        if (keep < frameCount) {
            QList<SampledFrame> kept;
            for (const qsizetype position : evenPositions(frameCount, keep))
                kept.append(frames[position]);
            frames = std::move(kept);
        }
        if (annotatedCount > result.budget)
            annotatedFrames.resize(result.budget);
    }
    result.frames = std::move(frames);
    result.annotatedFrames = std::move(annotatedFrames);
    return result;
}

} // namespace tollix
