#include "ui/kit/PulseEffect.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QWidget>

namespace tollix {

PulseEffect *PulseEffect::attach(QWidget *widget)
{
    return new PulseEffect(widget);
}

PulseEffect::PulseEffect(QWidget *widget)
    : QObject(widget), m_effect(new QGraphicsOpacityEffect(widget)),
      m_animation(new QSequentialAnimationGroup(this))
{
    m_effect->setOpacity(1.0);
    widget->setGraphicsEffect(m_effect);
    // Down and back up, each eased at both ends, for ever.
    for (const auto &[from, to] : {std::pair{1.0, dimOpacity}, std::pair{dimOpacity, 1.0}}) {
        auto *fade = new QPropertyAnimation(m_effect, "opacity", m_animation);
        fade->setDuration(halfPeriodMs);
        fade->setStartValue(from);
        fade->setEndValue(to);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        m_animation->addAnimation(fade);
    }
    m_animation->setLoopCount(-1);
    widget->installEventFilter(this);
    if (widget->isVisible())
        m_animation->start();
}

bool PulseEffect::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

double PulseEffect::opacity() const
{
    return m_effect->opacity();
}

bool PulseEffect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        m_animation->stop();
        m_effect->setOpacity(1.0);
        m_animation->start();
    } else if (event->type() == QEvent::Hide) {
        m_animation->stop();
        m_effect->setOpacity(1.0);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tollix
