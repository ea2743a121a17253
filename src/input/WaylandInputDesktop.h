#pragma once

#include "input/InputDesktop.h"

namespace tollix {

// The desktop of a Wayland session, where no protocol shows another
// application's input or which window lies under a point. The application
// and window in front and the focused element come from the accessibility
// bus's activation and focus events; its screen coordinates are window
// coordinates there, so no point is hit-tested: windowAtPoint and
// describeElementLater give none.
class WaylandInputDesktop final : public InputDesktop
{
public:
    // Starts the accessibility client now, so it already knows the window in
    // front and the focused field when the monitor first asks.
    WaylandInputDesktop();

    // The same XInput 2 tap as in an X11 session. Over XWayland it reads only
    // the input that goes to X clients, Tollix's own windows among them:
    // that is all it claims, and nothing privileged is opened instead.
    std::unique_ptr<platform::InputTap> startTap(platform::InputTap::Selection selection,
                                                 platform::InputTapHandlers handlers) override;
    std::optional<platform::WindowUnderPointer> windowAtPoint(QPointF point) override;
    std::optional<FrontApplication> frontmostApplication() override;
    // Hands none to done at once, on the calling thread.
    void describeElementLater(QPointF point,
                              std::function<void(std::optional<ElementDescription>)> done) override;
    bool isPasswordTextFocused() override;
};

} // namespace tollix
