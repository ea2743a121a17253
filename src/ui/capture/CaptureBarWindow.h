#pragma once

#include "ui/capture/CaptureBarButtons.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QPropertyAnimation;

namespace tollix {

class RecordingControlBar;
namespace platform {
class TimerSource;
}

// The capture bar's window: four buttons (audio source, record/stop,
// markup, capture bug) on a rounded light card. It draws the buttons,
// reports their frames, turns presses into model actions and moves when
// dragged with Ctrl held; everything else is the controller's.
class CaptureBarWindow : public QWidget
{
    Q_OBJECT

public:
    // A Ctrl-drag starts moving after this distance from the press.
    static constexpr double dragThreshold = 3;

    CaptureBarWindow(RecordingControlBar &bar, platform::TimerSource &timers,
                     QWidget *parent = nullptr);
    ~CaptureBarWindow() override;

    // The buttons as they show now, left to right.
    QList<BarButtonSpec> buttons() const;
    // Each button's frame in the window.
    QRectF buttonFrame(int index) const;
    std::optional<QString> buttonAt(QPointF point) const;
    // Runs a button's action as a click would; ctrl for a Ctrl-click.
    void press(const QString &id, bool ctrl);

    // The button with keyboard focus; Tab and Shift+Tab move it.
    const std::optional<QString> &focusedID() const { return m_focusedID; }

    void moveTo(const QRect &frame, bool animated);
    void setConcealed(bool concealed);
    // The card as it is drawn (window coordinates).
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void publishFrames();
    void setFocusedID(const std::optional<QString> &id);
    void followHighlight();

    RecordingControlBar &m_bar;
    MarkupGesture m_gesture;
    std::optional<QString> m_pressedID;
    std::optional<QString> m_shownHighlight;
    std::optional<QString> m_focusedID;
    // A Ctrl-drag under way: where it started and whether it moved.
    struct Drag
    {
        QPointF pointer;
        // The bar's centre x and bottom edge at the press: the width may
        // still change while the bar moves.
        QPointF centreBottom;
        bool moved = false;
        std::optional<QString> button;
    };
    std::optional<Drag> m_drag;
    QPointF m_pressPointer;
    bool m_concealed = false;
    QPointer<QPropertyAnimation> m_animation;
};

} // namespace tollix
