// The desktop's global shortcuts portal, played by a stand-in that owns the
// portal's name on a session bus of each test's own.

#include "platform/portal/GlobalShortcutsPortal.h"
#include "platform/portal/PortalShortcutEntry.h"
#include "support/FakeShortcutsPortal.h"
#include "support/IsolatedRun.h"
#include "support/WaitFor.h"

#include <QDBusMetaType>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace tollix;
using platform::GlobalShortcutsPortal;
using test::FakeShortcutsPortal;
using State = GlobalShortcutsPortal::State;
using Answer = FakeShortcutsPortal::Answer;

namespace {

// Runs the test again on a bus of its own; true in that run.
bool onBusOfItsOwn()
{
    if (test::inIsolatedRun())
        return true;
    EXPECT_TRUE(test::runCurrentTestIsolated(FakeShortcutsPortal::busOfItsOwn()));
    return false;
}

const QList<GlobalShortcutsPortal::Shortcut> shortcuts = {
    {QStringLiteral("capture"), QStringLiteral("Capture bug"), QStringLiteral("CTRL+ALT+B")},
    {QStringLiteral("toolWheel"), QStringLiteral("Open tool wheel"), QStringLiteral("ALT+T")},
};

QList<FakeShortcutsPortal::Shortcut> asGiven(const QList<GlobalShortcutsPortal::Shortcut> &list)
{
    QList<FakeShortcutsPortal::Shortcut> given;
    for (const auto &shortcut : list)
        given.append({shortcut.id, shortcut.description, shortcut.preferredTrigger});
    return given;
}

// Short, so that the cases that wait for a portal that never answers end
// soon; long enough for the stand-in on a loaded machine.
GlobalShortcutsPortal::Limits testLimits()
{
    return {std::chrono::milliseconds(1500), std::chrono::milliseconds(1500)};
}

} // namespace

// The client and the stand-in share this type: what the portal publishes is
// the only check on it.
TEST(GlobalShortcutsPortal, ShortcutListsTravelAsThePortalPublishesThem)
{
    qDBusRegisterMetaType<platform::PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<platform::PortalShortcutEntry>>();
    EXPECT_STREQ(
        QDBusMetaType::typeToSignature(QMetaType::fromType<QList<platform::PortalShortcutEntry>>()),
        "a(sa{sv})");
}

TEST(GlobalShortcutsPortal, MakesTheSessionWithTheShortcutsInBothCallsUnderAFixedToken)
{
    if (!onBusOfItsOwn())
        return;
    FakeShortcutsPortal portal;
    ASSERT_TRUE(portal.isRunning());
    GlobalShortcutsPortal client(testLimits());

    client.open(shortcuts);
    ASSERT_TRUE(test::waitFor([&] { return client.state() != State::opening; }));
    ASSERT_EQ(client.state(), State::open) << client.failure().toStdString();

    const FakeShortcutsPortal::Calls &calls = portal.calls();
    ASSERT_EQ(calls.created.size(), 1);
    EXPECT_EQ(calls.created.first(), asGiven(shortcuts));
    EXPECT_EQ(calls.createOptions.first().value(QStringLiteral("session_handle_token")),
              QStringLiteral("tollix"));
    ASSERT_EQ(calls.bound.size(), 1);
    EXPECT_EQ(calls.bound.first(), asGiven(shortcuts));
    EXPECT_EQ(calls.boundSessions, QStringList{portal.sessionHandle()});
    EXPECT_EQ(client.sessionHandle(), portal.sessionHandle());
    EXPECT_TRUE(portal.sessionHandle().endsWith(QStringLiteral("/tollix")));
    EXPECT_TRUE(calls.closedSessions.isEmpty());
}

// KDE opens its settings dialog at every binding: a start that finds its
// shortcuts listed already binds nothing, and reads their keys from the list.
TEST(GlobalShortcutsPortal, ASecondStartFindsItsShortcutsListedAndBindsNothing)
{
    if (!onBusOfItsOwn())
        return;
    FakeShortcutsPortal portal;
    ASSERT_TRUE(portal.isRunning());
    const QMap<QString, QString> asked = {{QStringLiteral("capture"), QStringLiteral("CTRL+ALT+B")},
                                          {QStringLiteral("toolWheel"), QStringLiteral("ALT+T")}};
    {
        GlobalShortcutsPortal first(testLimits());
        first.open(shortcuts);
        ASSERT_TRUE(test::waitFor([&] { return first.state() != State::opening; }));
        ASSERT_EQ(first.state(), State::open) << first.failure().toStdString();
        EXPECT_EQ(portal.calls().bound.size(), 1);
        EXPECT_EQ(first.triggers(), asked);
    }

    GlobalShortcutsPortal second(testLimits());
    QSignalSpy pressed(&second, &GlobalShortcutsPortal::activated);
    second.open(shortcuts);
    ASSERT_TRUE(test::waitFor([&] { return second.state() != State::opening; }));
    ASSERT_EQ(second.state(), State::open) << second.failure().toStdString();
    const FakeShortcutsPortal::Calls &calls = portal.calls();
    EXPECT_EQ(calls.created.size(), 2);
    EXPECT_EQ(calls.listedSessions, QStringList(2, portal.sessionHandle()));
    EXPECT_EQ(calls.bound.size(), 1);
    EXPECT_EQ(second.triggers(), asked);

    portal.activate(QStringLiteral("toolWheel"));
    ASSERT_TRUE(test::waitFor([&] { return !pressed.isEmpty(); }));
    EXPECT_EQ(pressed.first().value(0).toString(), QStringLiteral("toolWheel"));
}

// The portal may answer a request before the call's reply reaches the
// client: a client that listens only from the reply on waits in vain.
TEST(GlobalShortcutsPortal, HearsAnswersThatComeBeforeTheReply)
{
    if (!onBusOfItsOwn())
        return;
    FakeShortcutsPortal portal({true, Answer::responseFirst, Answer::responseFirst});
    ASSERT_TRUE(portal.isRunning());
    GlobalShortcutsPortal client(testLimits());

    client.open(shortcuts);
    ASSERT_TRUE(test::waitFor([&] { return client.state() != State::opening; }));
    EXPECT_EQ(client.state(), State::open) << client.failure().toStdString();
}

TEST(GlobalShortcutsPortal, PassesOnPressesOfItsOwnSessionOnly)
{
    if (!onBusOfItsOwn())
        return;
    FakeShortcutsPortal portal;
    ASSERT_TRUE(portal.isRunning());
    GlobalShortcutsPortal client(testLimits());
    QSignalSpy pressed(&client, &GlobalShortcutsPortal::activated);
    client.open(shortcuts);
    ASSERT_TRUE(test::waitFor([&] { return client.state() == State::open; }));

    portal.activate(QStringLiteral("capture"));
    portal.activate(QStringLiteral("toolWheel"),
                    QStringLiteral("/org/freedesktop/portal/desktop/session/1_1/other"));
    portal.activate(QStringLiteral("toolWheel"));
    // The signals arrive in the order sent: once the last is in, the one of
    // the other session has been passed over.
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() >= 2; }));
    QStringList ids;
    for (const QList<QVariant> &press : pressed)
        ids.append(press.value(0).toString());
    EXPECT_EQ(ids, (QStringList{QStringLiteral("capture"), QStringLiteral("toolWheel")}));
}

// Whatever goes wrong ends in unavailable, with why, while the event loop
// runs on; a session made but not bound is closed again.
TEST(GlobalShortcutsPortal, EndsUnavailableWithoutWaitingOnTheCaller)
{
    if (!onBusOfItsOwn())
        return;
    const struct
    {
        const char *name;
        // Nothing when no portal service runs at all.
        std::optional<FakeShortcutsPortal::Options> portal;
        bool sessionMade;
        const char *failure;
    } cases[] = {
        {"no portal service", std::nullopt, false, "No portal offers global shortcuts"},
        {"a portal without global shortcuts", FakeShortcutsPortal::Options{false}, false,
         "No portal offers global shortcuts"},
        {"CreateSession never replied to",
         FakeShortcutsPortal::Options{true, Answer::never, Answer::normally}, false,
         "CreateSession failed"},
        {"CreateSession never answered",
         FakeShortcutsPortal::Options{true, Answer::noResponse, Answer::normally}, false,
         "CreateSession: no answer within 1.5 s"},
        {"BindShortcuts never answered",
         FakeShortcutsPortal::Options{true, Answer::normally, Answer::noResponse}, true,
         "BindShortcuts: no answer within 1.5 s"},
        {"the user cancels binding",
         FakeShortcutsPortal::Options{true, Answer::normally, Answer::cancelled}, true,
         "BindShortcuts answered 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FakeShortcutsPortal> portal;
        if (c.portal) {
            portal.emplace(*c.portal);
            ASSERT_TRUE(portal->isRunning());
        }
        GlobalShortcutsPortal client(testLimits());
        QSignalSpy states(&client, &GlobalShortcutsPortal::stateChanged);

        client.open(shortcuts);
        EXPECT_EQ(client.state(), State::opening);
        bool turned = false;
        QTimer::singleShot(0, [&] { turned = true; });
        ASSERT_TRUE(test::waitFor([&] { return turned; }));

        ASSERT_TRUE(test::waitFor([&] { return client.state() != State::opening; }));
        EXPECT_EQ(client.state(), State::unavailable);
        EXPECT_TRUE(client.failure().startsWith(QString::fromLatin1(c.failure)))
            << client.failure().toStdString();
        EXPECT_EQ(states.size(), 2);
        if (c.sessionMade) {
            ASSERT_TRUE(test::waitFor([&] { return !portal->calls().closedSessions.isEmpty(); }));
            EXPECT_EQ(portal->calls().closedSessions, QStringList{portal->sessionHandle()});
        }
    }
}
