// The desktop of a Wayland session answers from the accessibility bus alone.
// The test display is X11, but the bus is the same in either session, so its
// answers are checked here against real applications.

#include "ProbeProcess.h"
#include "ProbeWindow.h"
#include "input/InputEventMonitor.h"
#include "platform/accessibility/AccessibilityClient.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>

#include <unistd.h>

using namespace tollix;
using platform::DesktopSession;
using test::ProbeProcess;
using test::xdotool;

namespace {

// Gives an X window the input focus the way a window manager would, so its
// toolkit activates it; without one on the test display nothing else does.
bool focusWindow(WId window)
{
    return xdotool({"windowfocus", "--sync", QString::number(window)});
}

bool focusProbe()
{
    return xdotool(
        {"search", "--onlyvisible", "--name", "^Accessible probe$", "windowfocus", "--sync"});
}

class WaylandInputDesktopOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"));
        // Its listeners are registered before its first job runs.
        std::atomic<bool> listening = false;
        platform::AccessibilityClient::shared().async([&] { listening = true; });
        ASSERT_TRUE(test::waitFor([&] { return listening.load(); }));
        ASSERT_TRUE(probe.waitUntilReady());
        own.show();
        ASSERT_TRUE(test::waitFor([&] { return own.isVisible() && own.winId() != 0; }));
    }

    // Waits until the accessibility bus names this process's window in
    // front with its name field focused.
    bool focusOwnWindow()
    {
        // Once in CI, on a loaded machine, the bus never told of the field's
        // focus after the window was raised; moving the focus there afresh
        // tells it again, so a missed event is tried up to three times.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Moved there afresh, so the field reports its focus even when
            // the window is active already.
            own.button->setFocus();
            own.name->setFocus();
            if (!focusWindow(own.winId()))
                continue;
            if (test::waitFor([&] {
                    const auto front = platform::AccessibilityClient::shared().frontWindow();
                    return front && front->pid == getpid() && front->focusedRole == u"text";
                }))
                return true;
        }
        return false;
    }

    ProbeProcess probe{QPoint(1300, 100)};
    test::ProbeWindow own{QStringLiteral("Own window"), QRect(1300, 500, 320, 220)};
};

} // namespace

TEST_F(WaylandInputDesktopOnDisplay, NamesTheFrontFromActivationAndFocusAndNoElementByPoint)
{
    const auto desktop = InputDesktop::system(DesktopSession::wayland);
    const auto frontWhen = [&](const std::function<bool(const FrontApplication &)> &matches) {
        std::optional<FrontApplication> seen;
        test::waitFor([&] {
            seen = desktop->frontmostApplication();
            return seen && matches(*seen);
        });
        return seen;
    };

    probe.focus(QStringLiteral("button"));
    ASSERT_TRUE(focusProbe());
    const auto probeFront = frontWhen([&](const FrontApplication &front) {
        return front.pid == probe.pid() && front.focusedElement &&
               front.focusedElement->role == u"push button";
    });
    ASSERT_TRUE(probeFront && probeFront->focusedElement);
    // The probe is this executable started again: the same application name.
    EXPECT_EQ(probeFront->name, QCoreApplication::applicationName());
    EXPECT_FALSE(probeFront->bundleID);
    EXPECT_EQ(probeFront->windowTitle, "Accessible probe");
    EXPECT_EQ(probeFront->focusedElement->title, "Save report");

    probe.focus(QStringLiteral("password"));
    EXPECT_TRUE(test::waitFor([&] { return desktop->isPasswordTextFocused(); }));
    EXPECT_TRUE(frontWhen([](const FrontApplication &front) {
        return front.focusedElement && front.focusedElement->role == u"password text";
    }));

    // Activating another application's window moves the front there, with
    // the element focused in that window, not the probe's.
    ASSERT_TRUE(focusOwnWindow());
    const auto ownFront = desktop->frontmostApplication();
    ASSERT_TRUE(ownFront && ownFront->focusedElement);
    EXPECT_EQ(ownFront->pid, getpid());
    EXPECT_EQ(ownFront->windowTitle, "Own window");
    EXPECT_EQ(ownFront->focusedElement->role, "text");
    EXPECT_FALSE(desktop->isPasswordTextFocused());

    // A point names nothing: the bus's coordinates are window coordinates
    // in a Wayland session.
    const QPoint button = probe.position(QStringLiteral("button"));
    EXPECT_FALSE(desktop->windowAtPoint(button));
    bool answered = false;
    desktop->describeElementLater(button, [&](std::optional<ElementDescription> description) {
        answered = true;
        EXPECT_FALSE(description);
    });
    EXPECT_TRUE(answered);
}

TEST_F(WaylandInputDesktopOnDisplay, FocusEventsCarryTheFocusedElementOnlyInAWaylandSession)
{
    ElementInfo button;
    button.role = QStringLiteral("push button");
    button.title = QStringLiteral("Save report");
    const struct
    {
        DesktopSession session;
        std::optional<ElementInfo> element;
    } cases[] = {
        {DesktopSession::wayland, button},
        {DesktopSession::x11, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.session));
        ASSERT_TRUE(focusOwnWindow());
        InputEventMonitor monitor(InputDesktop::system(c.session));
        InputEventMonitor::Options options;
        options.logMouse = false;
        options.keystrokeMode = KeystrokeLoggingMode::off;
        monitor.start(options);

        probe.focus(QStringLiteral("button"));
        ASSERT_TRUE(focusProbe());
        std::optional<InputEvent> switched;
        ASSERT_TRUE(test::waitFor([&] {
            for (const InputEvent &event : monitor.ring().events()) {
                if (event.kind == InputEventKind::appFocus &&
                    event.windowTitle == u"Accessible probe")
                    switched = event;
            }
            return switched.has_value();
        }));
        EXPECT_EQ(switched->element, c.element);
        monitor.stop(false);
    }
}
