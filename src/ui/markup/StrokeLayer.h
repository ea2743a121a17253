#pragma once

#include "ui/markup/LiveStroke.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <optional>

class QPainter;

namespace tollix {

// One screen's strokes painted through an image that keeps the pinned
// strokes at the start of the list: those never fade, so a repaint copies
// them instead of painting hundreds of paths again. The rest, and the
// stroke in progress, are painted on top as they stand. The pixels are the
// ones painting every stroke in order would give.
class StrokeLayer
{
public:
    // Paints area (window coordinates) of a window whose top left corner is
    // origin in root coordinates, size large at ratio device pixels a
    // point. The painter's target must be cleared in area beforehand.
    void paint(QPainter &painter, const QRect &area, const QPointF &origin, const QSize &size,
               qreal ratio, const QList<LiveStroke> &strokes,
               const std::optional<LiveStroke> &inProgress, double now, const StrokeTiming &timing);

    // How many strokes the image holds.
    qsizetype keptCount() const { return m_kept.size(); }
    // Drops the image (the next paint makes it again).
    void reset();

private:
    void update(const QPointF &origin, const QSize &size, qreal ratio,
                const QList<LiveStroke> &strokes, qsizetype settled);

    QImage m_image;
    QPointF m_origin;
    QList<LiveStroke> m_kept;
};

} // namespace tollix
