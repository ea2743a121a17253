#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tollix::platform {

// The on-screen part of picking a window with the pointer, drawn without a
// compositor: while shown it holds the pointer (with a crosshair) and the
// keyboard, reports pointer movement, a left click and Escape, and frames
// rectangles in red with a label. Lives on the main thread; its events are
// read from the main loop.
class PickOverlay
{
public:
    struct Handlers
    {
        // Root coordinates.
        std::function<void(const QPoint &)> pointerMoved;
        std::function<void()> clicked;
        std::function<void()> escapePressed;
    };

    // Connects to the X server; throws ScreenError.
    PickOverlay();
    ~PickOverlay();

    PickOverlay(const PickOverlay &) = delete;
    PickOverlay &operator=(const PickOverlay &) = delete;

    // Takes the pointer and keyboard (again and again while another client
    // holds them) and prepares one frame per screen.
    void show(int screenCount, Handlers handlers);
    // Frames frame (root coordinates) with a red line of lineWidth inside
    // it, and shows text in a red pill; none hides the screen's frame.
    void setFrame(int screen, const std::optional<QRect> &frame, int lineWidth,
                  const std::optional<QRect> &pill, const QString &text);
    // The pixel size of text in the label font.
    QSize textSize(const QString &text) const;
    QPoint pointerPosition() const;
    bool isGrabbing() const;
    // Releases pointer and keyboard and removes every frame.
    void close();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tollix::platform
