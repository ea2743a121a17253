#include "ui/kit/TollixLogo.h"

#include "ui/kit/TollixLogoShape.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace tollix {

namespace {

size_t indexOf(TollixLogoWiggle::Side side)
{
    return side == TollixLogoWiggle::Side::left ? 0 : 1;
}

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

TollixLogoPose between(const TollixLogoPose &from, const TollixLogoPose &to, double progress)
{
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return {mix(from.earAngle, to.earAngle), mix(from.legAngle, to.legAngle),
            mix(from.legOffset, to.legOffset)};
}

// Turns by angle degrees about pivot, then shifts sideways by offset.
QTransform turnedAbout(const QPointF &pivot, double angle, double offset)
{
    QTransform transform;
    transform.translate(pivot.x() + offset, pivot.y());
    transform.rotate(angle);
    transform.translate(-pivot.x(), -pivot.y());
    return transform;
}

} // namespace

TollixLogo::TollixLogo(qreal size, qreal lineWidth, bool animatesOnHover,
                       std::optional<QSizeF> hoverSize, QWidget *parent,
                       platform::TimerSource &timers)
    : QWidget(parent), m_size(size), m_lineWidth(lineWidth), m_animatesOnHover(animatesOnHover),
      m_outerSize(hoverSize.value_or(QSizeF(size, size))),
      m_wiggle(timers, [this](TollixLogoWiggle::Side side, const TollixLogoPose &pose,
                              double seconds) { animate(side, pose, seconds); })
{
    setAttribute(Qt::WA_Hover);
    setAccessibleName(QString());
    setFixedSize(sizeHint());
}

TollixLogo::~TollixLogo()
{
    m_wiggle.cancel();
}

void TollixLogo::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void TollixLogo::setReduceMotion(bool reduceMotion)
{
    m_reduceMotion = reduceMotion;
}

TollixLogoPose TollixLogo::pose(TollixLogoWiggle::Side side) const
{
    return m_poses[indexOf(side)];
}

QSize TollixLogo::sizeHint() const
{
    return QSize(int(std::ceil(m_outerSize.width())), int(std::ceil(m_outerSize.height())));
}

void TollixLogo::paintMark(QPainter &painter, const QPointF &origin, qreal size, qreal lineWidth,
                           const QColor &color, const TollixLogoPose &left,
                           const TollixLogoPose &right)
{
    const QRectF frame(origin, QSizeF(size, size));
    const auto pivot = [&](double a, double b) {
        return origin + QPointF(a / 32.0 * size, b / 32.0 * size);
    };
    QPen pen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const auto stroke = [&](TollixLogoPart part, const QTransform &transform) {
        painter.drawPath(transform.map(TollixLogoShape::path(part, frame)));
    };
    stroke(TollixLogoPart::body, {});
    stroke(TollixLogoPart::leftEar, turnedAbout(pivot(12.5, 12), left.earAngle, 0));
    stroke(TollixLogoPart::rightEar, turnedAbout(pivot(19.5, 12), right.earAngle, 0));
    stroke(TollixLogoPart::leftLeg, turnedAbout(pivot(4, 21), left.legAngle, left.legOffset));
    stroke(TollixLogoPart::rightLeg, turnedAbout(pivot(28, 21), right.legAngle, right.legOffset));
    painter.restore();
}

void TollixLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPointF origin((width() - m_size) / 2, (height() - m_size) / 2);
    paintMark(painter, origin, m_size, m_lineWidth,
              m_color.value_or(palette().color(QPalette::WindowText)),
              m_poses[indexOf(TollixLogoWiggle::Side::left)],
              m_poses[indexOf(TollixLogoWiggle::Side::right)]);
}

void TollixLogo::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_animatesOnHover && !m_reduceMotion)
        m_wiggle.start();
}

void TollixLogo::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_wiggle.cancel();
}

void TollixLogo::animate(TollixLogoWiggle::Side side, const TollixLogoPose &pose, double seconds)
{
    const size_t index = indexOf(side);
    if (QVariantAnimation *running = m_animations[index]) {
        running->stop();
        running->deleteLater();
        m_animations[index] = nullptr;
    }
    if (seconds <= 0) {
        m_poses[index] = pose;
        update();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(std::lround(seconds * 1000)));
    animation->setEasingCurve(easeInOut());
    const TollixLogoPose from = m_poses[index];
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, index, from, pose](const QVariant &value) {
                m_poses[index] = between(from, pose, value.toDouble());
                update();
            });
    m_animations[index] = animation;
    animation->start();
}

} // namespace tollix
