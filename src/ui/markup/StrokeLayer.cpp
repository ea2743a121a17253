#include "ui/markup/StrokeLayer.h"

#include "ui/markup/StrokePainter.h"

#include <QPainter>

#include <algorithm>

namespace tollix {

void StrokeLayer::reset()
{
    m_image = QImage();
    m_kept.clear();
}

void StrokeLayer::update(const QPointF &origin, const QSize &size, qreal ratio,
                         const QList<LiveStroke> &strokes, qsizetype settled)
{
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // Pinned strokes only ever join at the end of the kept run; anything
    // else (an undo, an erase, an unpin, a new screen) paints it anew.
    const bool extends = !m_image.isNull() && m_image.size() == pixels &&
                         m_image.devicePixelRatio() == ratio && m_origin == origin &&
                         m_kept.size() <= settled &&
                         std::equal(m_kept.cbegin(), m_kept.cend(), strokes.cbegin());
    if (!extends) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(ratio);
        m_image.fill(Qt::transparent);
        m_origin = origin;
        m_kept.clear();
    }
    if (m_kept.size() == settled)
        return;
    QPainter painter(&m_image);
    StrokePainter strokePainter(painter, origin);
    for (qsizetype i = m_kept.size(); i < settled; ++i) {
        strokePainter.paint(strokes[i], 1.0);
        m_kept.append(strokes[i]);
    }
}

void StrokeLayer::paint(QPainter &painter, const QRect &area, const QPointF &origin,
                        const QSize &size, qreal ratio, const QList<LiveStroke> &strokes,
                        const std::optional<LiveStroke> &inProgress, double now,
                        const StrokeTiming &timing)
{
    qsizetype settled = 0;
    while (settled < strokes.size() && strokes[settled].pinned)
        ++settled;
    if (settled == 0) {
        reset();
        StrokePainter(painter, origin).paint(strokes, inProgress, now, timing, QRectF(area));
        return;
    }
    update(origin, size, ratio, strokes, settled);
    // Over the cleared area a copy gives what blending would, faster.
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(area.topLeft()), m_image,
                      QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    painter.setCompositionMode(mode);
    StrokePainter(painter, origin)
        .paint(strokes.mid(settled), inProgress, now, timing, QRectF(area));
}

} // namespace tollix
