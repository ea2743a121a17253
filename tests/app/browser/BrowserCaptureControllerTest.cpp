// The browser's part of a recording over a real recording state and the
// real problems: errors ask for a mark once per cooldown and only while
// recording, the tab count is the connection, and the browser problem is
// reported only for a running browser the recording should follow.

#include "app/browser/BrowserCaptureController.h"
#include "app/marking/MarkRequest.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "support/RecordingFakes.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

// A browser problem the test puts in place first, to see it cleared or
// replaced.
FixableProblem earlierBrowserProblem()
{
    FixableProblem problem;
    problem.key = Key::browser;
    problem.title = QStringLiteral("earlier");
    return problem;
}

class BrowserCaptureControllerTest : public ::testing::Test
{
protected:
    BrowserCaptureControllerTest()
    {
        clock.setHostTime(1000);
        activeRecording.setRecordingState(RecordingState::recording);
        activeRecording.setActiveSessionID(QUuid::createUuid());
        activeRecording.setActiveSource(CaptureSource{screen});
        QObject::connect(&browser, &BrowserCaptureController::markRequested, &browser,
                         [this](const MarkRequest &request) { marks.append(request); });
    }

    bool hasBrowserProblem() const { return problems.problems().contains(Key::browser); }

    InputEvent errorEvent() const
    {
        InputEvent event;
        event.time = clock.hostTime();
        event.kind = InputEventKind::consoleError;
        event.text = QStringLiteral("boom");
        return event;
    }

    const DisplayItem screen{QStringLiteral("DP-1"), QStringLiteral("Screen"), true};
    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    test::ManualTimers timers;
    test::FakeBrowserBridge bridge;
    test::FakeInput input;
    ProblemsController problems{settings, nullptr, nullptr, {}};
    ActiveRecording activeRecording;
    BrowserCaptureController browser{
        activeRecording, problems, settings, store,
        BrowserCaptureController::Services{&bridge, &input, &clock, &timers, nullptr}};
    QList<MarkRequest> marks;
};

TEST_F(BrowserCaptureControllerTest, ErrorsMarkOncePerCooldownAndOnlyWhileRecording)
{
    settings.setAutoMarkOnBrowserError(true);
    const double cooldown = settings.autoMarkCooldownSeconds();
    browser.autoMarkBrowserError(errorEvent());
    ASSERT_EQ(marks.size(), 1);
    EXPECT_TRUE(marks.first().browserError);
    EXPECT_EQ(marks.first().errorSummary, errorEvent().summary());

    clock.advance(cooldown / 2);
    browser.autoMarkBrowserError(errorEvent());
    clock.advance(cooldown / 2);
    browser.autoMarkBrowserError(errorEvent());
    EXPECT_EQ(marks.size(), 1) << "counted from the mark, not from the last error";
    clock.advance(1);
    browser.autoMarkBrowserError(errorEvent());
    EXPECT_EQ(marks.size(), 2);

    clock.advance(cooldown * 2);
    activeRecording.setRecordingState(RecordingState::idle);
    browser.autoMarkBrowserError(errorEvent());
    activeRecording.setRecordingState(RecordingState::recording);
    settings.setAutoMarkOnBrowserError(false);
    browser.autoMarkBrowserError(errorEvent());
    EXPECT_EQ(marks.size(), 2);
}

TEST_F(BrowserCaptureControllerTest, TheTabCountIsTheConnection)
{
    problems.reportProblem(earlierBrowserProblem(), false);
    browser.handleConnectionChanged(3);
    EXPECT_EQ(browser.cdpTabs(), 3);
    EXPECT_TRUE(browser.browserConnected());
    EXPECT_FALSE(hasBrowserProblem());

    problems.reportProblem(earlierBrowserProblem(), false);
    browser.handleConnectionChanged(0);
    EXPECT_EQ(browser.cdpTabs(), 0);
    EXPECT_FALSE(browser.browserConnected());
    EXPECT_TRUE(hasBrowserProblem()) << "losing the browser is not a fix";
}

TEST_F(BrowserCaptureControllerTest, OnlyARunningBrowserTheRecordingShouldFollowIsReported)
{
    struct Case
    {
        const char *name;
        std::function<void(ActiveRecording &, AppSettings &, test::FakeBrowserBridge &)> change;
        bool reported;
    };
    WindowItem terminal;
    terminal.window = 42;
    terminal.bundleIdentifier = QStringLiteral("Xterm");
    const Case cases[] = {
        {"a browser runs without its endpoint", [](auto &, auto &, auto &) {}, true},
        {"no browser runs", [](auto &, auto &, auto &bridge) { bridge.browserRuns = false; },
         false},
        {"a page is connected",
         [this](auto &, auto &, auto &) { browser.setBrowserConnected(true); }, false},
        {"the bridge is off",
         [](auto &, auto &settings, auto &) { settings.setBrowserBridgeEnabled(false); }, false},
        {"nothing records",
         [](auto &recording, auto &, auto &) { recording.setRecordingState(RecordingState::idle); },
         false},
        {"a later recording",
         [](auto &recording, auto &, auto &) { recording.setActiveSessionID(QUuid::createUuid()); },
         false},
        {"a window of another application",
         [terminal](auto &recording, auto &, auto &) {
             recording.setActiveSource(CaptureSource{terminal});
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid session = QUuid::createUuid();
        activeRecording.setActiveSessionID(session);
        activeRecording.setRecordingState(RecordingState::recording);
        activeRecording.setActiveSource(CaptureSource{screen});
        browser.setBrowserConnected(false);
        problems.reportProblem(earlierBrowserProblem(), false);
        settings.setBrowserBridgeEnabled(true);
        bridge.browserRuns = true;
        bridge.installed = DebuggingBrowser{QStringLiteral("Chromium"), QStringLiteral("chromium")};
        c.change(activeRecording, settings, bridge);

        QSignalSpy changes(&problems, &ProblemsController::problemsChanged);
        browser.checkConnection(session);
        // Reported (the earlier one replaced) or cleared.
        ASSERT_TRUE(test::waitFor([&] {
            return !hasBrowserProblem() ||
                   problems.problems().value(Key::browser) != earlierBrowserProblem();
        }));

        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(hasBrowserProblem(), c.reported);
        if (c.reported) {
            const FixableProblem reported = problems.problems().value(Key::browser);
            EXPECT_EQ(reported.key, Key::browser);
            EXPECT_TRUE(reported.message.contains(
                QStringLiteral("chromium --remote-debugging-port=9222 --user-data-dir=") +
                library.root() + QStringLiteral("/browser-profile")));
        }
    }
}

} // namespace
