#include "ui/wheel/ToolGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace tollix::ToolGlyphs {

namespace {

// Maps the 20-unit grid onto box.
class Grid
{
public:
    Grid(QPainter &painter, const QRectF &box) : m_painter(painter)
    {
        m_painter.save();
        m_painter.translate(box.topLeft());
        m_painter.scale(box.width() / 20, box.height() / 20);
    }
    ~Grid() { m_painter.restore(); }

private:
    QPainter &m_painter;
};

QPen strokePen(const QColor &color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath pencil()
{
    QPainterPath path;
    path.moveTo(4, 16);
    path.lineTo(4.8, 12.6);
    path.lineTo(13.6, 3.8);
    path.lineTo(16.2, 6.4);
    path.lineTo(7.4, 15.2);
    path.closeSubpath();
    path.moveTo(11.8, 5.6);
    path.lineTo(14.4, 8.2);
    return path;
}

QPainterPath marker()
{
    QPainterPath path;
    path.moveTo(5.5, 13);
    path.lineTo(12.5, 6);
    path.lineTo(15.5, 9);
    path.lineTo(8.5, 16);
    path.closeSubpath();
    path.moveTo(5.5, 13);
    path.lineTo(4, 16);
    path.lineTo(8.5, 16);
    path.moveTo(12.5, 6);
    path.lineTo(14, 4.5);
    path.lineTo(17, 7.5);
    path.lineTo(15.5, 9);
    return path;
}

} // namespace

void paintTool(QPainter &painter, WheelTool tool, const QRectF &box, double lineWidth,
               const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    {
        Grid grid(painter, box);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(strokePen(color, lineWidth));
        switch (tool) {
        case WheelTool::pen:
            painter.drawPath(pencil());
            break;
        case WheelTool::marker:
            painter.drawPath(marker());
            break;
        case WheelTool::rectangle:
            painter.drawRoundedRect(QRectF(3.5, 5.5, 13, 9), 1.5, 1.5);
            break;
        case WheelTool::circle:
            painter.drawEllipse(QRectF(3.5, 3.5, 13, 13));
            break;
        case WheelTool::text: {
            QPainterPath path;
            path.moveTo(4.5, 5.5);
            path.lineTo(4.5, 4);
            path.lineTo(15.5, 4);
            path.lineTo(15.5, 5.5);
            path.moveTo(10, 4);
            path.lineTo(10, 16);
            path.moveTo(7.5, 16);
            path.lineTo(12.5, 16);
            painter.drawPath(path);
            break;
        }
        case WheelTool::eraser: {
            // The eraser is a filled block tilted on its edge, like the
            // system's symbol, so it ignores the line width.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.translate(10, 10.5);
            painter.rotate(-40);
            painter.drawRoundedRect(QRectF(-7.5, -3.6, 9, 7.2), 1.2, 1.2);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(strokePen(color, 1.3));
            painter.drawRoundedRect(QRectF(-7.5, -3.6, 15, 7.2), 1.2, 1.2);
            break;
        }
        }
    }
    painter.restore();
}

void paintEyedropper(QPainter &painter, const QRectF &box, double lineWidth, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    {
        Grid grid(painter, box);
        painter.setPen(strokePen(color, lineWidth));
        painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(3.5, 16.5);
        path.lineTo(4.5, 13);
        path.lineTo(11.5, 6);
        path.lineTo(14, 8.5);
        path.lineTo(7, 15.5);
        path.closeSubpath();
        painter.drawPath(path);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(12, 2.5, 5.5, 5.5));
        painter.drawLine(QPointF(10.5, 5), QPointF(15, 9.5));
    }
    painter.restore();
}

} // namespace tollix::ToolGlyphs
