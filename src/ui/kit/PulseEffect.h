#pragma once

#include <QObject>

class QGraphicsOpacityEffect;
class QSequentialAnimationGroup;
class QWidget;

namespace tollix {

// Makes a widget fade to 0.35 opacity and back, 0.9 s each way, for as
// long as it shows; each showing starts again from full opacity. Nothing
// runs while the widget is hidden.
class PulseEffect final : public QObject
{
    Q_OBJECT

public:
    static constexpr double dimOpacity = 0.35;
    static constexpr int halfPeriodMs = 900;

    // Attaches itself to widget, which owns it.
    static PulseEffect *attach(QWidget *widget);

    bool isRunning() const;
    double opacity() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PulseEffect(QWidget *widget);

    QGraphicsOpacityEffect *m_effect;
    QSequentialAnimationGroup *m_animation;
};

} // namespace tollix
