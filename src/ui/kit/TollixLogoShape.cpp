#include "ui/kit/TollixLogoShape.h"

#include <algorithm>

namespace tollix::TollixLogoShape {

namespace {

// Draws in grid units: (a, b) is a·u to the right and b·u down from the origin.
class GridPath
{
public:
    explicit GridPath(const QRectF &rect)
        : m_origin(rect.topLeft()), m_unit(std::min(rect.width(), rect.height()) / 32.0)
    {}

    GridPath &move(double a, double b)
    {
        m_path.moveTo(at(a, b));
        return *this;
    }
    GridPath &line(double a, double b)
    {
        m_path.lineTo(at(a, b));
        return *this;
    }
    // A cubic curve to (a, b) via two control points.
    GridPath &curve(double a, double b, double c1a, double c1b, double c2a, double c2b)
    {
        m_path.cubicTo(at(c1a, c1b), at(c2a, c2b), at(a, b));
        return *this;
    }
    GridPath &close()
    {
        m_path.closeSubpath();
        return *this;
    }
    QPainterPath path() const { return m_path; }

private:
    QPointF at(double a, double b) const { return m_origin + QPointF(a * m_unit, b * m_unit); }

    QPointF m_origin;
    double m_unit;
    QPainterPath m_path;
};

} // namespace

QPainterPath path(TollixLogoPart part, const QRectF &rect)
{
    GridPath grid(rect);
    switch (part) {
    case TollixLogoPart::body:
        return grid.move(11, 12)
            .line(21, 12)
            .curve(26, 19, 24, 12, 26, 15)
            .line(26, 20)
            .curve(16, 30, 26, 26, 22, 30)
            .curve(6, 20, 10, 30, 6, 26)
            .line(6, 19)
            .curve(11, 12, 6, 15, 8, 12)
            .close()
            .move(16, 12)
            .line(16, 30)
            .path();
    case TollixLogoPart::leftEar:
        return grid.move(14.5, 12)
            .curve(11, 1, 11, 9, 9, 2)
            .curve(15, 12, 13, 0, 15, 7)
            .close()
            .path();
    case TollixLogoPart::rightEar:
        return grid.move(17.5, 12)
            .curve(21.5, 1, 17.5, 7, 19.5, 0)
            .curve(17.5, 12, 23.5, 2, 21.5, 9)
            .close()
            .path();
    case TollixLogoPart::leftLeg:
        return grid.move(6, 18).line(2, 18).move(6, 24).line(3, 24).path();
    case TollixLogoPart::rightLeg:
        return grid.move(26, 18).line(30, 18).move(26, 24).line(29, 24).path();
    }
    return {};
}

} // namespace tollix::TollixLogoShape
