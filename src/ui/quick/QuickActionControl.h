#pragma once

#include "app/marking/QuickCaptureState.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tollix {

// The rules of the outcome slider: Save for later, Issue, and Fix with its
// chevron, a socket between Issue and Fix whose press (or a drag of Fix
// towards Issue) plugs them together into issue-then-fix.
class QuickActionRules
{
public:
    static constexpr qreal socketFullWidth = 18;
    static constexpr qreal dragThreshold = 24;
    static constexpr qreal clickSlop = 5;

    explicit QuickActionRules(QuickCaptureState &state) : m_state(state) {}

    // A spark burst; the sound to play ("Pop" on, "Bottle" off).
    std::function<void()> onSparks;
    std::function<void(const QString &sound)> onSound;
    // After the chevron flipped isFixMenuOpen, with the chevron's frame.
    std::function<void(const QRect &)> onToggleFixMenu;

    void choose(CaptureAction action);
    void toggleIssueThenFix();
    void socketPressed();
    void socketReleased();
    void fixPressed();
    void fixMoved(qreal dx);
    void fixReleased();
    void chevronTapped(const QRect &chevronFrame);

    // 0 to 1: how far a drag of Fix has gone towards toggling.
    qreal dragProgress() const;
    qreal socketWidth() const;
    bool isDragging() const { return m_dragTranslation.has_value(); }

    QString socketTooltip() const;
    QString fixTooltip() const;
    QString chevronAccessibleName() const;

private:
    qreal signedDistance(qreal dx) const;
    void playToggleFeedback(bool on);
    void closeFixMenu();

    QuickCaptureState &m_state;
    std::optional<qreal> m_dragTranslation;
    bool m_socketPressed = false;
};

// The outcome slider over a quick capture state.
class QuickActionControl final : public QWidget
{
    Q_OBJECT

public:
    QuickActionControl(QuickCaptureState &state, QWidget *parent = nullptr);

    QuickActionRules &rules() { return m_rules; }
    QSize sizeHint() const override;
    // The chevron's frame, in this control's coordinates.
    QRect chevronRect() const;
    void setSoundPlayer(std::function<void(const QString &)> player)
    {
        m_player = std::move(player);
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum class Part { none, saveForLater, issue, socket, fix, chevron };
    struct Geometry
    {
        QRectF saveForLater, issue, socket, socketHit, fix, fixMain, chevron;
    };
    Geometry geometry() const;
    Part partAt(const QPointF &point) const;
    void startAnimation();

    QPointer<QuickCaptureState> m_state;
    QuickActionRules m_rules;
    Part m_hovered = Part::none;
    Part m_pressed = Part::none;
    QPointF m_pressPoint;
    std::function<void(const QString &)> m_player;
    QTimer m_frameTimer;
    QElapsedTimer m_sparkClock;
    bool m_sparking = false;
    QElapsedTimer m_shakeClock;
    bool m_shaking = false;
};

} // namespace tollix
