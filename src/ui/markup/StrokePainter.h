#pragma once

#include "ui/markup/LiveStroke.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QStringView>

#include <optional>

class QPainter;

namespace tollix {

// A stroke's colour: three or six hex digits with an optional "#"; what
// cannot be read is black.
QColor overlayColor(QStringView hex, double alpha);

// Paints strokes on one screen's window. Its origin is the window's top
// left corner in root coordinates.
class StrokePainter
{
public:
    StrokePainter(QPainter &painter, const QPointF &origin) : m_painter(painter), m_origin(origin)
    {}

    // The strokes oldest first, then the one in progress, each at its
    // opacity at now; invisible ones are skipped, and so are those that
    // cannot touch area (window coordinates) when one is given.
    void paint(const QList<LiveStroke> &strokes, const std::optional<LiveStroke> &inProgress,
               double now, const StrokeTiming &timing,
               const std::optional<QRectF> &area = std::nullopt);
    void paint(const LiveStroke &stroke, double opacity);

    // The width a stroke is painted with.
    static double paintedWidth(const LiveStroke &stroke);
    // How long an arrow's head is for a painted width.
    static double arrowHeadLength(double width) { return std::max(3 * width, 10.0); }

private:
    QPointF local(const QPointF &root) const { return root - m_origin; }

    QPainter &m_painter;
    QPointF m_origin;
};

} // namespace tollix
