#include "input/WaylandInputDesktop.h"

#include "platform/accessibility/AccessibilityClient.h"

namespace tollix {

WaylandInputDesktop::WaylandInputDesktop()
{
    platform::AccessibilityClient::shared();
}

std::unique_ptr<platform::InputTap>
WaylandInputDesktop::startTap(platform::InputTap::Selection selection,
                              platform::InputTapHandlers handlers)
{
    return std::make_unique<platform::InputTap>(selection, std::move(handlers));
}

std::optional<platform::WindowUnderPointer> WaylandInputDesktop::windowAtPoint(QPointF)
{
    return std::nullopt;
}

std::optional<FrontApplication> WaylandInputDesktop::frontmostApplication()
{
    const auto window = platform::AccessibilityClient::shared().frontWindow();
    if (!window)
        return std::nullopt;
    FrontApplication front;
    front.pid = window->pid;
    front.name =
        window->applicationName.isEmpty() ? QStringLiteral("App") : window->applicationName;
    // No window class reaches the accessibility bus, and an application's
    // name there is not one: the bundle identifier stays unknown.
    front.windowTitle = window->title;
    if (window->focusedRole || window->focusedName) {
        ElementInfo element;
        element.role = window->focusedRole;
        element.title = window->focusedName;
        front.focusedElement = element;
    }
    return front;
}

void WaylandInputDesktop::describeElementLater(
    QPointF, std::function<void(std::optional<ElementDescription>)> done)
{
    done(std::nullopt);
}

bool WaylandInputDesktop::isPasswordTextFocused()
{
    return platform::AccessibilityClient::shared().isPasswordTextFocused();
}

} // namespace tollix
