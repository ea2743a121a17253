#include "ui/quick/QuickEffects.h"

#include "model/HexColor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace tollix {

namespace QuickShake {

namespace {
constexpr qreal stiffness = 900;
constexpr qreal damping = 18;
} // namespace

qreal offset(qreal t)
{
    if (t <= 0)
        return startOffset;
    // Underdamped spring from rest at startOffset towards 0.
    const qreal omega = std::sqrt(stiffness);
    const qreal zeta = damping / (2 * omega);
    const qreal omegaD = omega * std::sqrt(1 - zeta * zeta);
    const qreal decay = std::exp(-zeta * omega * t);
    return startOffset * decay *
           (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
}

bool isSettled(qreal t)
{
    const qreal omega = std::sqrt(stiffness);
    const qreal zeta = damping / (2 * omega);
    return std::abs(startOffset) * std::exp(-zeta * omega * t) * 1.5 < 0.01;
}

} // namespace QuickShake

namespace QuickSparks {

namespace {
struct Direction
{
    qreal dx, dy, angle;
};
constexpr std::array<Direction, 5> directions{{
    {8, -12, -56},
    {17, -5, -16},
    {13, 1, 4},
    {16, 7, 24},
    {7, 13, 62},
}};
} // namespace

Frame frame(qreal p)
{
    Frame made;
    if (p >= 1 || p < 0)
        return made;
    made.visible = true;
    made.glowScale = 0.5 + 1.6 * p;
    made.glowOpacity = std::max(0.0, 1 - 1.7 * p);
    const qreal opacity = p < 0.35 ? 1.0 : std::max(0.0, 1 - (p - 0.35) / 0.65);
    for (size_t i = 0; i < directions.size(); ++i) {
        made.sparks[i] = {QPointF(directions[i].dx * p, directions[i].dy * p), directions[i].angle,
                          1 - 0.85 * p, opacity};
    }
    return made;
}

void paint(QPainter &painter, const QPointF &centre, const Frame &frame)
{
    if (!frame.visible)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    {
        painter.save();
        painter.translate(centre);
        painter.scale(frame.glowScale, frame.glowScale);
        painter.setOpacity(frame.glowOpacity);
        QRadialGradient glow(QPointF(0, 0), 4);
        glow.setColorAt(0, hexColor(u"FFE073"));
        glow.setColorAt(0.5, hexColor(u"FFB84E"));
        glow.setColorAt(1, hexColor(u"EF6522", 0));
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(0, 0), 4, 4);
        painter.restore();
    }
    for (const Spark &spark : frame.sparks) {
        painter.save();
        painter.translate(centre + spark.offset);
        painter.rotate(spark.angle);
        painter.scale(spark.scale, spark.scale);
        painter.setOpacity(spark.opacity);
        QLinearGradient fill(QPointF(-2.5, 0), QPointF(2.5, 0));
        fill.setColorAt(0, hexColor(u"E8571C"));
        fill.setColorAt(0.5, hexColor(u"FFB84E"));
        fill.setColorAt(1, hexColor(u"FFF9DF"));
        painter.setBrush(hexColor(u"FF9B36", 0.5));
        painter.drawRoundedRect(QRectF(-3, -1, 6, 2), 1, 1);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(-2.5, -0.5, 5, 1), 0.5, 0.5);
        painter.restore();
    }
    painter.restore();
}

} // namespace QuickSparks

} // namespace tollix
