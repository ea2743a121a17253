#pragma once

#include "capture/AudioInputDevices.h"
#include "ui/quick/PressAndHold.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tollix {

// The round microphone button beside a note: a click starts or stops
// dictation, a press held 0.32 s dictates until it is let go, and its
// context menu chooses the microphone. It only reports gestures; the
// embedder decides what they do.
class DictationMicButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 33;

    explicit DictationMicButton(QWidget *parent = nullptr,
                                platform::TimerSource &timers = platform::TimerSource::system());

    void setDictating(bool dictating);
    void setMicrophones(const QList<AudioInputDevices::Device> &devices,
                        const std::optional<QString> &chosen);
    bool isDictating() const { return m_dictating; }
    bool isHovering() const { return m_hovering; }

    std::function<void()> onToggle;
    std::function<void(bool down)> onHold;
    std::function<void(const std::optional<QString> &uid)> onSelectMicrophone;
    // Space or Return while focused; unset: both toggle.
    std::function<void(bool isReturn)> onKey;

    // Opens the microphone menu at a point of this button.
    void showMicrophoneMenu(const QPoint &at);
    QSize sizeHint() const override { return QSize(diameter, diameter); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool inCircle(const QPointF &point) const;
    void setHovering(bool hovering);

    PressAndHold m_press;
    bool m_dictating = false;
    bool m_hovering = false;
    QList<AudioInputDevices::Device> m_devices;
    std::optional<QString> m_chosen;
};

} // namespace tollix
