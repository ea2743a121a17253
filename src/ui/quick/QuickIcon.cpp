#include "ui/quick/QuickIcon.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <initializer_list>

namespace tollix {

namespace {

// Grid coordinates into the rectangle.
class Grid
{
public:
    explicit Grid(const QRectF &rect)
        : m_origin(rect.topLeft()), m_unit(std::min(rect.width(), rect.height()) / 20.0)
    {}

    QPointF at(qreal x, qreal y) const { return m_origin + QPointF(x * m_unit, y * m_unit); }
    qreal length(qreal value) const { return value * m_unit; }

    void line(QPainterPath &path, std::initializer_list<QPointF> points) const
    {
        bool first = true;
        for (const QPointF &p : points) {
            if (first)
                path.moveTo(at(p.x(), p.y()));
            else
                path.lineTo(at(p.x(), p.y()));
            first = false;
        }
    }
    void circle(QPainterPath &path, qreal x, qreal y, qreal d) const
    {
        path.addEllipse(QRectF(at(x, y), QSizeF(length(d), length(d))));
    }
    void roundedRect(QPainterPath &path, qreal x, qreal y, qreal w, qreal h, qreal c) const
    {
        path.addRoundedRect(QRectF(at(x, y), QSizeF(length(w), length(h))), length(c), length(c));
    }
    // An arc of the circle with centre (cx, cy) and radius r, in Qt's
    // degrees (counter-clockwise on screen), continuing the current subpath.
    void arc(QPainterPath &path, qreal cx, qreal cy, qreal r, qreal start, qreal sweep) const
    {
        path.arcTo(QRectF(at(cx - r, cy - r), QSizeF(length(2 * r), length(2 * r))), start, sweep);
    }

private:
    QPointF m_origin;
    qreal m_unit;
};

} // namespace

QPainterPath quickIconPath(QuickIcon icon, const QRectF &rect)
{
    const Grid g(rect);
    QPainterPath p;
    switch (icon) {
    case QuickIcon::mic:
        g.roundedRect(p, 7, 2, 6, 10, 3);
        p.moveTo(g.at(4, 9));
        // The lower half, from the left through the bottom to the right.
        g.arc(p, 10, 9, 6, 180, 180);
        g.line(p, {{10, 15}, {10, 18}});
        g.line(p, {{7, 18}, {13, 18}});
        break;
    case QuickIcon::clock:
        g.circle(p, 3, 3, 14);
        g.line(p, {{10, 6}, {10, 10}, {13, 12}});
        break;
    case QuickIcon::issue:
        g.circle(p, 3, 3, 14);
        g.line(p, {{10, 6}, {10, 11}});
        g.line(p, {{10, 14}, {10.01, 14}});
        break;
    case QuickIcon::spark:
        g.line(p, {{10, 1},
                   {11.6, 6.4},
                   {17, 8},
                   {11.6, 9.6},
                   {10, 15},
                   {8.4, 9.6},
                   {3, 8},
                   {8.4, 6.4},
                   {10, 1}});
        g.line(p, {{16, 14},
                   {16.7, 16.3},
                   {19, 17},
                   {16.7, 17.7},
                   {16, 20},
                   {15.3, 17.7},
                   {13, 17},
                   {15.3, 16.3},
                   {16, 14}});
        break;
    case QuickIcon::enter:
        g.line(p, {{15.5, 4.5}, {15.5, 7.5}});
        // From going down to going left, bulging to the lower right.
        g.arc(p, 13, 7.5, 2.5, 0, -90);
        p.lineTo(g.at(4.5, 10));
        g.line(p, {{8.5, 6}, {4.5, 10}, {8.5, 14}});
        break;
    case QuickIcon::markup:
        g.circle(p, 2, 2, 16);
        g.line(p, {{10, 4.5}, {14.5, 12.5}, {10, 15.5}, {5.5, 12.5}, {10, 4.5}});
        g.line(p, {{10, 5}, {10, 12}});
        break;
    case QuickIcon::chevronDown:
        g.line(p, {{5, 7}, {10, 12}, {15, 7}});
        break;
    case QuickIcon::send:
        g.line(p, {{2, 3}, {18, 10}, {2, 17}, {5, 10}, {2, 3}});
        g.line(p, {{5, 10}, {18, 10}});
        break;
    case QuickIcon::check:
        g.line(p, {{2.5, 10}, {7.5, 16.5}, {17.5, 3.5}});
        break;
    case QuickIcon::mute:
        g.circle(p, 3, 3, 14);
        g.line(p, {{5, 15}, {15, 5}});
        break;
    case QuickIcon::marker:
        p.moveTo(g.at(4, 14));
        p.lineTo(g.at(12.5, 3.5));
        p.quadTo(g.at(13.6, 2.3), g.at(14.8, 3.3));
        p.lineTo(g.at(16.8, 5));
        p.quadTo(g.at(17.9, 6.1), g.at(17, 7.3));
        p.lineTo(g.at(8.5, 17));
        p.lineTo(g.at(4, 17));
        p.closeSubpath();
        g.line(p, {{10.8, 5.6}, {14.8, 9}});
        g.line(p, {{4, 17}, {11, 17}});
        break;
    case QuickIcon::rectangle:
        g.roundedRect(p, 3, 4, 14, 12, 1.5);
        break;
    case QuickIcon::circleOutline:
        g.circle(p, 3, 3, 14);
        break;
    case QuickIcon::textT:
        g.line(p, {{4, 4}, {16, 4}});
        g.line(p, {{10, 4}, {10, 16}});
        g.line(p, {{7, 16}, {13, 16}});
        break;
    }
    return p;
}

void paintQuickIcon(QPainter &painter, QuickIcon icon, const QRectF &rect, qreal lineWidth,
                    const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(quickIconPath(icon, rect));
    painter.restore();
}

QuickIconView::QuickIconView(QuickIcon icon, qreal size, qreal lineWidth, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_lineWidth(lineWidth)
{
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QuickIconView::setIcon(QuickIcon icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

void QuickIconView::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QSize QuickIconView::sizeHint() const
{
    return QSize(int(std::ceil(m_size)), int(std::ceil(m_size)));
}

void QuickIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintQuickIcon(painter, m_icon, QRectF(0, 0, m_size, m_size), m_lineWidth, m_color);
}

} // namespace tollix
