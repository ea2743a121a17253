// The browser's part of a recording on its own, over a small stand-in for
// the rest of the model: errors mark a bug once per cooldown and only while
// recording, the tab count is the connection, and the browser problem is
// reported only for a running browser the recording should follow.

#include "app/browser/BrowserCaptureController.h"
#include "app/browser/BrowserCaptureHub.h"
#include "app/marking/MarkRequest.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "support/RecordingFakes.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class FakeBrowserCaptureHub final : public BrowserCaptureHub
{
public:
    RecordingState recordingState() const override { return state; }
    std::optional<QUuid> activeSessionID() const override { return sessionID; }
    std::optional<CaptureSource> activeSource() const override { return source; }
    void markBug(const MarkRequest &request) override { marks.append(request); }
    void reportProblem(const FixableProblem &problem) override { reported.append(problem); }
    void clearProblem(Key key) override { cleared.append(key); }

    RecordingState state = RecordingState::recording;
    std::optional<QUuid> sessionID = QUuid::createUuid();
    std::optional<CaptureSource> source;
    QList<MarkRequest> marks;
    QList<FixableProblem> reported;
    QList<Key> cleared;
};

class BrowserCaptureControllerTest : public ::testing::Test
{
protected:
    BrowserCaptureControllerTest()
    {
        clock.setHostTime(1000);
        hub.source.emplace(CaptureSource{screen});
    }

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
    FakeBrowserCaptureHub hub;
    BrowserCaptureController browser{
        hub, settings, store,
        BrowserCaptureController::Services{&bridge, &input, &clock, &timers, nullptr}};
};

TEST_F(BrowserCaptureControllerTest, ErrorsMarkOncePerCooldownAndOnlyWhileRecording)
{
    settings.setAutoMarkOnBrowserError(true);
    const double cooldown = settings.autoMarkCooldownSeconds();
    browser.autoMarkBrowserError(errorEvent());
    ASSERT_EQ(hub.marks.size(), 1);
    EXPECT_TRUE(hub.marks.first().browserError);
    EXPECT_EQ(hub.marks.first().errorSummary, errorEvent().summary());

    clock.advance(cooldown / 2);
    browser.autoMarkBrowserError(errorEvent());
    clock.advance(cooldown / 2);
    browser.autoMarkBrowserError(errorEvent());
    EXPECT_EQ(hub.marks.size(), 1) << "counted from the mark, not from the last error";
    clock.advance(1);
    browser.autoMarkBrowserError(errorEvent());
    EXPECT_EQ(hub.marks.size(), 2);

    clock.advance(cooldown * 2);
    hub.state = RecordingState::idle;
    browser.autoMarkBrowserError(errorEvent());
    hub.state = RecordingState::recording;
    settings.setAutoMarkOnBrowserError(false);
    browser.autoMarkBrowserError(errorEvent());
    EXPECT_EQ(hub.marks.size(), 2);
}

TEST_F(BrowserCaptureControllerTest, TheTabCountIsTheConnection)
{
    browser.handleConnectionChanged(3);
    EXPECT_EQ(browser.cdpTabs(), 3);
    EXPECT_TRUE(browser.browserConnected());
    EXPECT_EQ(hub.cleared, QList<Key>{Key::browser});

    browser.handleConnectionChanged(0);
    EXPECT_EQ(browser.cdpTabs(), 0);
    EXPECT_FALSE(browser.browserConnected());
    EXPECT_EQ(hub.cleared.size(), 1) << "losing the browser is not a fix";
}

TEST_F(BrowserCaptureControllerTest, OnlyARunningBrowserTheRecordingShouldFollowIsReported)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeBrowserCaptureHub &, AppSettings &, test::FakeBrowserBridge &)>
            change;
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
        {"nothing records", [](auto &hub, auto &, auto &) { hub.state = RecordingState::idle; },
         false},
        {"a later recording",
         [](auto &hub, auto &, auto &) { hub.sessionID = QUuid::createUuid(); }, false},
        {"a window of another application",
         [terminal](auto &hub, auto &, auto &) { hub.source = CaptureSource{terminal}; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid session = QUuid::createUuid();
        hub.sessionID = session;
        hub.state = RecordingState::recording;
        hub.source.emplace(CaptureSource{screen});
        browser.setBrowserConnected(false);
        hub.reported.clear();
        hub.cleared.clear();
        settings.setBrowserBridgeEnabled(true);
        bridge.browserRuns = true;
        bridge.installed = DebuggingBrowser{QStringLiteral("Chromium"), QStringLiteral("chromium")};
        c.change(hub, settings, bridge);

        browser.checkConnection(session);
        ASSERT_TRUE(
            test::waitFor([&] { return !hub.reported.isEmpty() || !hub.cleared.isEmpty(); }));

        EXPECT_EQ(hub.reported.size(), c.reported ? 1 : 0);
        EXPECT_EQ(hub.cleared.isEmpty(), c.reported);
        if (c.reported) {
            EXPECT_EQ(hub.reported.first().key, Key::browser);
            EXPECT_TRUE(hub.reported.first().message.contains(
                QStringLiteral("chromium --remote-debugging-port=9222 --user-data-dir=") +
                library.root() + QStringLiteral("/browser-profile")));
        }
    }
}

} // namespace
