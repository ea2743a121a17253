#include "input/InputEventMonitor.h"
#include "FakeInputDesktop.h"
#include "support/IsolatedRun.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include "InputTestPrinting.h"

using namespace tollix;
using platform::LogLevel;

namespace {

class InputEventMonitorLifecycle : public ::testing::Test
{
protected:
    InputEvent eventAt(double time, std::optional<double> endTime = std::nullopt)
    {
        InputEvent event;
        event.kind = InputEventKind::speech;
        event.time = time;
        event.endTime = endTime;
        return event;
    }

    bool contains(const QUuid &id) const
    {
        for (const InputEvent &event : monitor.ring().events()) {
            if (event.id == id)
                return true;
        }
        return false;
    }

    // The poll refreshes focus, then prunes: once a stale event is gone, a
    // poll has seen what the test set before.
    bool waitForPoll()
    {
        const InputEvent stale = eventAt(clock.hostTime() - 100'000);
        monitor.ring().append(stale);
        return test::waitFor([&] { return !contains(stale.id); });
    }

    QList<InputEventKind> kinds() const
    {
        QList<InputEventKind> result;
        for (const InputEvent &event : monitor.ring().events())
            result.append(event.kind);
        return result;
    }

    std::shared_ptr<test::FakeInputDesktop> desktop = std::make_shared<test::FakeInputDesktop>();
    test::ManualClock clock;
    InputEventMonitor monitor{desktop, clock};
};

} // namespace

TEST_F(InputEventMonitorLifecycle, StartsATapOnlyForWhatItRecords)
{
    const struct
    {
        bool logMouse;
        KeystrokeLoggingMode keys;
        std::optional<std::pair<bool, bool>> selection;
    } cases[] = {
        {true, KeystrokeLoggingMode::text, std::pair{true, true}},
        {false, KeystrokeLoggingMode::text, std::pair{false, true}},
        {false, KeystrokeLoggingMode::keysOnly, std::pair{false, true}},
        {true, KeystrokeLoggingMode::off, std::pair{true, false}},
        {false, KeystrokeLoggingMode::off, std::nullopt},
    };
    for (const auto &c : cases) {
        auto fake = std::make_shared<test::FakeInputDesktop>();
        InputEventMonitor subject(fake, clock);
        InputEventMonitor::Options options;
        options.logMouse = c.logMouse;
        options.keystrokeMode = c.keys;
        subject.start(options);
        const auto starts = fake->tapStarts();
        if (!c.selection) {
            EXPECT_TRUE(starts.isEmpty());
            continue;
        }
        ASSERT_EQ(starts.size(), 1);
        EXPECT_EQ(starts[0].mouse, c.selection->first);
        EXPECT_EQ(starts[0].keys, c.selection->second);
    }
}

TEST_F(InputEventMonitorLifecycle, StartEmptiesTheRingOnceAndStopKeepsItUnlessAsked)
{
    test::LogCapture log;
    monitor.ring().append(eventAt(clock.hostTime()));
    monitor.start({});
    EXPECT_TRUE(monitor.isRunning());
    EXPECT_TRUE(monitor.ring().events().isEmpty());
    EXPECT_TRUE(
        log.contains(LogLevel::Info, QStringLiteral("input"),
                     QStringLiteral("Input monitor started (mouse: true, keys: <private>)")));

    monitor.ring().append(eventAt(clock.hostTime()));
    monitor.start({});
    EXPECT_EQ(monitor.ring().events().size(), 1);

    monitor.stop(false);
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_EQ(monitor.ring().eventsBetween(0, clock.hostTime() + 1).size(), 1);
    EXPECT_TRUE(log.contains(LogLevel::Info, QStringLiteral("input"),
                             QStringLiteral("Input monitor stopped")));

    monitor.start({});
    EXPECT_TRUE(monitor.ring().events().isEmpty());
    monitor.ring().append(eventAt(clock.hostTime()));
    monitor.stop(true);
    EXPECT_TRUE(monitor.ring().events().isEmpty());
}

TEST_F(InputEventMonitorLifecycle, FocusChangesBecomeAppAndWindowFocusEvents)
{
    desktop->setFront(test::frontApplication(1, QStringLiteral("Editor"), QStringLiteral("a.txt")));
    monitor.start({});
    ASSERT_TRUE(waitForPoll());
    EXPECT_TRUE(kinds().isEmpty()); // nothing for the focus found at start

    desktop->setFront(test::frontApplication(1, QStringLiteral("Editor"), QStringLiteral("b.txt")));
    ASSERT_TRUE(test::waitFor([&] { return kinds().size() == 1; }));
    // Another application whose window has the same title.
    desktop->setFront(test::frontApplication(2, QStringLiteral("Viewer"), QStringLiteral("b.txt")));
    ASSERT_TRUE(test::waitFor([&] { return kinds().size() == 2; }));
    ASSERT_TRUE(waitForPoll());

    const auto recorded = monitor.ring().events();
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded[0].kind, InputEventKind::windowFocus);
    EXPECT_EQ(recorded[0].appName, "Editor");
    EXPECT_EQ(recorded[0].windowTitle, "b.txt");
    EXPECT_EQ(recorded[1].kind, InputEventKind::appFocus);
    EXPECT_EQ(recorded[1].appName, "Viewer");
    EXPECT_EQ(recorded[1].bundleID, "Viewer");
    EXPECT_EQ(recorded[1].time, clock.hostTime());
}

TEST_F(InputEventMonitorLifecycle, FocusEventsCarryTheFocusedElementTheDesktopNames)
{
    const auto element = [](const QString &role, const QString &title) {
        ElementInfo info;
        info.role = role;
        info.title = title;
        return info;
    };
    const struct
    {
        const char *name;
        std::optional<ElementInfo> focused;
        std::optional<ElementInfo> recorded;
    } cases[] = {
        {"none named", std::nullopt, std::nullopt},
        {"a button", element(QStringLiteral("push button"), QStringLiteral("Save")),
         element(QStringLiteral("push button"), QStringLiteral("Save"))},
        {"a secret in its name", element(QStringLiteral("label"), QStringLiteral("token=abcdefgh")),
         element(QStringLiteral("label"), QStringLiteral("token=«redacted»"))},
    };
    for (const auto &c : cases) {
        auto fake = std::make_shared<test::FakeInputDesktop>();
        InputEventMonitor subject(fake, clock);
        fake->setFront(test::frontApplication(1, QStringLiteral("Editor"), QStringLiteral("a")));
        subject.start({});
        FrontApplication next = test::frontApplication(2, QStringLiteral("Viewer"), "b");
        next.focusedElement = c.focused;
        fake->setFront(next);
        ASSERT_TRUE(test::waitFor([&] { return subject.ring().events().size() == 1; })) << c.name;
        EXPECT_EQ(subject.ring().events()[0].element, c.recorded) << c.name;
    }
}

TEST_F(InputEventMonitorLifecycle, WithoutFocusEventsAFocusChangeStillEndsTheTypingRun)
{
    desktop->setFront(test::frontApplication(1, QStringLiteral("Term"), QStringLiteral("sh")));
    InputEventMonitor::Options options;
    options.logWindowFocus = false;
    monitor.start(options);
    platform::KeyStroke a{quint32('a'), QStringLiteral("a"), 0, false, false};
    monitor.handleKeyDown(a);

    // Another process with the same name and title: the focus fields stay
    // equal, only the process tells the change.
    desktop->setFront(test::frontApplication(2, QStringLiteral("Term"), QStringLiteral("sh")));
    ASSERT_TRUE(waitForPoll());
    monitor.handleKeyDown(a);

    EXPECT_EQ(kinds(), (QList<InputEventKind>{InputEventKind::typing, InputEventKind::typing}));
}

TEST_F(InputEventMonitorLifecycle, PruningKeepsTheRetentionWindowAndTheFloor)
{
    const double now = clock.hostTime();
    const struct
    {
        const char *name;
        std::optional<double> floor;
        std::optional<double> endAgo; // of the event that must stay
        double goneEndAgo;            // of the event that must go
    } cases[] = {
        {"retention only", std::nullopt, 399, 401},
        {"older floor", now - 500, 450, 501},
        {"newer floor has no effect", now - 100, 399, 401},
    };
    for (const auto &c : cases) {
        InputEventMonitor subject(desktop, clock);
        subject.setRetentionFloorProvider([floor = c.floor] { return floor; });
        subject.start({});
        const InputEvent kept = eventAt(now - *c.endAgo - 2, now - *c.endAgo);
        const InputEvent gone = eventAt(now - c.goneEndAgo - 1, now - c.goneEndAgo);
        const InputEvent atCutoff = eventAt(now - 400);
        subject.ring().append(kept);
        subject.ring().append(gone);
        subject.ring().append(atCutoff);
        ASSERT_TRUE(test::waitFor([&] { return subject.ring().events().size() == 2; })) << c.name;
        const auto left = subject.ring().events();
        EXPECT_EQ(left[0].id, kept.id) << c.name;
        EXPECT_EQ(left[1].id, atCutoff.id) << c.name;
    }
}

TEST_F(InputEventMonitorLifecycle, BugMarksCarryTheFocusLastSeenEvenWhenStopped)
{
    desktop->setFront(test::frontApplication(3, QStringLiteral("Mail"), QStringLiteral("Inbox")));
    monitor.start({});
    monitor.stop(false);
    desktop->setFront(test::frontApplication(4, QStringLiteral("Other"), QStringLiteral("x")));
    monitor.recordBugMark(1234.5);

    const InputEvent mark = monitor.ring().events().last();
    EXPECT_EQ(mark.kind, InputEventKind::bugMark);
    EXPECT_EQ(mark.time, 1234.5);
    EXPECT_FALSE(mark.endTime);
    EXPECT_EQ(mark.appName, "Mail");
    EXPECT_EQ(mark.bundleID, "Mail");
    EXPECT_EQ(mark.windowTitle, "Inbox");
    EXPECT_EQ(mark.count, 1);
}

TEST(InputEventMonitor, WithoutADisplayTheTapFailsAndTheMonitorRunsOn)
{
    // Changing the environment while library threads read it is a data
    // race, so the test runs again in a child that starts without DISPLAY.
    if (!test::inIsolatedRun()) {
        EXPECT_TRUE(test::runCurrentTestIsolated({"env", "-u", "DISPLAY"}));
        return;
    }
    test::LogCapture log;
    InputEventMonitor monitor;
    monitor.start({});
    EXPECT_TRUE(test::waitFor([&] {
        return log.contains(
            LogLevel::Error, QStringLiteral("input"),
            QStringLiteral("Could not create event tap (X display or XInput 2 missing?)"));
    }));
    EXPECT_FALSE(monitor.tapInstalled());
    monitor.recordBugMark(12.0);
    EXPECT_EQ(monitor.ring().events().size(), 1);
    monitor.stop(false);
}
