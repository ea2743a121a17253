#include "platform/screen/DesktopSession.h"

#include <gtest/gtest.h>

using tollix::platform::DesktopSession;
using tollix::platform::desktopSession;

namespace {

QProcessEnvironment environment(const char *sessionType, const char *waylandDisplay,
                                const char *display)
{
    QProcessEnvironment environment;
    if (sessionType)
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QString::fromUtf8(sessionType));
    if (waylandDisplay)
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromUtf8(waylandDisplay));
    if (display)
        environment.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(display));
    return environment;
}

} // namespace

// Desktops set DISPLAY for XWayland in a Wayland session, so DISPLAY alone
// never decides; every combination of the three variables.
TEST(DesktopSession, WaylandWhenTheSessionTypeOrAWaylandDisplaySaysSoWhateverDisplaySays)
{
    struct Case
    {
        const char *sessionType;
        const char *waylandDisplay;
        const char *display;
        DesktopSession expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, DesktopSession::none},
        {nullptr, nullptr, ":0", DesktopSession::x11},
        {nullptr, "wayland-0", nullptr, DesktopSession::wayland},
        {nullptr, "wayland-0", ":0", DesktopSession::wayland},
        {"x11", nullptr, nullptr, DesktopSession::none},
        {"x11", nullptr, ":0", DesktopSession::x11},
        {"x11", "wayland-0", nullptr, DesktopSession::wayland},
        {"x11", "wayland-0", ":0", DesktopSession::wayland},
        {"wayland", nullptr, nullptr, DesktopSession::wayland},
        {"wayland", nullptr, ":0", DesktopSession::wayland},
        {"wayland", "wayland-0", nullptr, DesktopSession::wayland},
        {"wayland", "wayland-0", ":0", DesktopSession::wayland},
        {"Wayland", nullptr, ":1", DesktopSession::wayland},
        {"tty", nullptr, ":0", DesktopSession::x11},
        {"", "", ":0", DesktopSession::x11},
        {"", "", "", DesktopSession::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "XDG_SESSION_TYPE=" << (c.sessionType ? c.sessionType : "(unset)")
                     << " WAYLAND_DISPLAY=" << (c.waylandDisplay ? c.waylandDisplay : "(unset)")
                     << " DISPLAY=" << (c.display ? c.display : "(unset)"));
        EXPECT_EQ(desktopSession(environment(c.sessionType, c.waylandDisplay, c.display)),
                  c.expected);
    }
}

// Tollix's windows go through XWayland in a Wayland session that has it, and
// nowhere else; a platform the user names always stands.
TEST(DesktopSession, AsksForTheX11PlatformOnlyInAWaylandSessionWithXWayland)
{
    struct Case
    {
        const char *sessionType;
        const char *waylandDisplay;
        const char *display;
        const char *userPlatform;
        QByteArray expected;
    };
    const Case cases[] = {
        {"wayland", "wayland-0", ":0", nullptr, "xcb"},
        {nullptr, "wayland-0", ":1", nullptr, "xcb"},
        {"wayland", nullptr, ":0", nullptr, "xcb"},
        {"wayland", "wayland-0", nullptr, nullptr, {}},
        {"wayland", "wayland-0", ":0", "wayland", {}},
        {"wayland", "wayland-0", ":0", "offscreen", {}},
        {"x11", nullptr, ":0", nullptr, {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    for (const Case &c : cases) {
        QProcessEnvironment env = environment(c.sessionType, c.waylandDisplay, c.display);
        if (c.userPlatform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromUtf8(c.userPlatform));
        SCOPED_TRACE(env.toStringList().join(u' ').toStdString());
        EXPECT_EQ(tollix::platform::qtPlatformFor(env), c.expected);
    }
}
