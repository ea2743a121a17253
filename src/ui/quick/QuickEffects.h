#pragma once

#include <QPointF>
#include <QSizeF>

#include <array>

class QPainter;

namespace tollix {

// The nudge of the Fix segment when issue-then-fix changes: it jumps 1.5
// to the left and springs back (mass 1, stiffness 900, damping 18).
namespace QuickShake {
inline constexpr qreal startOffset = -1.5;
// The offset t seconds after the nudge began.
qreal offset(qreal t);
// Settled to within a hundredth of a point.
bool isSettled(qreal t);
} // namespace QuickShake

// The burst over the socket when issue-then-fix turns on: a glow and five
// sparks flying out over 0.24 s.
namespace QuickSparks {
inline constexpr qreal duration = 0.24;
// The burst's state is kept this long, drawing nothing after duration.
inline constexpr qreal resetAfter = 0.3;

struct Spark
{
    QPointF offset;
    qreal angle = 0;
    qreal scale = 1;
    qreal opacity = 1;
};
struct Frame
{
    bool visible = false;
    qreal glowScale = 0;
    qreal glowOpacity = 0;
    std::array<Spark, 5> sparks;
};
// The burst p of the way through (0 to 1); nothing at or after 1.
Frame frame(qreal p);
void paint(QPainter &painter, const QPointF &centre, const Frame &frame);
} // namespace QuickSparks

} // namespace tollix
