#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include "app/browser/BrowserCaptureController.h"
#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/problems/ProblemsController.h"

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class BrowserCapture : public test::ModelFixture
{
protected:
    // A browser event of kind at the clock's time.
    InputEvent browserEvent(InputEventKind kind, const QString &text = QStringLiteral("boom"))
    {
        InputEvent event;
        event.time = clock.hostTime();
        event.kind = kind;
        event.text = text;
        return event;
    }

    // Hands the event to the bridge's hook and lets the queued work run.
    void report(const InputEvent &event)
    {
        browser.hooks.onEvent(event);
        QCoreApplication::processEvents();
    }

    qsizetype marks() const
    {
        return std::count_if(input.events.cbegin(), input.events.cend(), [](const auto &event) {
            return event.kind == InputEventKind::bugMark;
        });
    }

    InputEvent systemClick(double time, const QString &bundle)
    {
        InputEvent click;
        click.time = time;
        click.kind = InputEventKind::click;
        click.bundleID = bundle;
        return click;
    }

    static DomClick pageClick(double time, std::optional<QString> text = QStringLiteral("Save"))
    {
        return {{QStringLiteral("#save"), QStringLiteral("button"), std::move(text)}, time};
    }

    WindowItem windowOf(const QString &bundle)
    {
        WindowItem window;
        window.window = 42;
        window.title = QStringLiteral("Checkout");
        window.bundleIdentifier = bundle;
        return window;
    }
};

} // namespace

TEST_F(BrowserCapture, TheBridgeRunsWithRecordingsThatCanShowABrowser)
{
    struct Case
    {
        const char *name;
        // The recorded window's class; a display without one.
        std::optional<QString> windowClass;
        bool enabled;
        bool starts;
    };
    const QList<Case> cases = {
        {"display", std::nullopt, true, true},
        {"Chromium window, class in other letter case", QStringLiteral("CHROMIUM"), true, true},
        {"terminal window", QStringLiteral("Xterm"), true, false},
        {"display with the bridge off", std::nullopt, false, false},
    };
    permissions.granted[PermissionKind::screenRecording] = true;
    settings.setBrowserDebuggingPort(9333);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.setBrowserBridgeEnabled(c.enabled);
        browser.startedPorts.clear();
        browser.hooks = {};
        model().recording().startRecording(c.windowClass
                                               ? CaptureSource{windowOf(*c.windowClass)}
                                               : CaptureSource{capture.content.displays.first()});
        ASSERT_TRUE(test::waitFor([&] {
            return model().activeRecording().recordingState() == RecordingState::recording;
        }));
        // Sizes first: comparing two empty lists hands memcmp a null pointer.
        ASSERT_EQ(browser.startedPorts.size(), c.starts ? 1 : 0);
        if (c.starts) {
            EXPECT_EQ(browser.startedPorts.first(), 9333);
        }
        // The recorded title is offered whether or not the bridge runs.
        EXPECT_TRUE(bool(browser.hooks.recordedTitle));
        const int stops = browser.stops;
        model().recording().stopRecording();
        ASSERT_TRUE(test::waitFor(
            [&] { return model().activeRecording().recordingState() == RecordingState::idle; }));
        EXPECT_EQ(browser.stops, stops + 1);
        EXPECT_FALSE(browser.running);
    }
}

TEST_F(BrowserCapture, BrowserEventsJoinTheTimelineAndErrorsMarkOncePerCooldown)
{
    settings.setAutoMarkCooldownSeconds(30);
    startDisplayRecording();
    pass(40);

    // Off: the events are kept, nothing is marked.
    settings.setAutoMarkOnBrowserError(false);
    report(browserEvent(InputEventKind::jsError));
    EXPECT_EQ(input.events.size(), 1);
    EXPECT_EQ(marks(), 0);

    settings.setAutoMarkOnBrowserError(true);
    for (InputEventKind kind :
         {InputEventKind::consoleLog, InputEventKind::networkRequest, InputEventKind::navigation}) {
        report(browserEvent(kind));
        EXPECT_EQ(marks(), 0) << inputEventKindText.encode(kind).toString().toStdString();
    }

    // Errors at 0, 10, 30 and 31 seconds after the first mark: the cooldown
    // counts from the mark, and exactly 30 seconds is not past it.
    struct Step
    {
        double after;
        InputEventKind kind;
        qsizetype marksThen;
    };
    const QList<Step> steps = {
        {0, InputEventKind::consoleError, 1},
        {10, InputEventKind::networkError, 1},
        {20, InputEventKind::jsError, 1},
        {1, InputEventKind::consoleError, 2},
    };
    for (const Step &step : steps) {
        clock.advance(step.after);
        report(browserEvent(step.kind));
        EXPECT_EQ(marks(), step.marksThen) << step.after;
    }
    const BugCapture marked = *model().library().bug(*model().marking().lastMarkedBugID());
    EXPECT_TRUE(marked.autoTriggered);
}

TEST_F(BrowserCapture, ErrorsFromBeforeTheAttachJoinTheLogAtTheirTimeAndMarkNothing)
{
    settings.setAutoMarkOnBrowserError(true);
    startDisplayRecording();
    pass(40);
    InputEvent old = browserEvent(InputEventKind::jsError, QStringLiteral("old"));
    old.time -= 300;
    browser.hooks.onEarlierEvent(old);
    QCoreApplication::processEvents();
    ASSERT_EQ(input.events.size(), 1);
    EXPECT_EQ(input.events.first().time, old.time);
    EXPECT_EQ(marks(), 0);
    EXPECT_EQ(model().browserCapture().lastAutoMarkHost(), 0);

    // The cooldown did not start: the first new error marks at once.
    report(browserEvent(InputEventKind::jsError, QStringLiteral("new")));
    EXPECT_EQ(marks(), 1);
}

TEST_F(BrowserCapture, PendingClickSearchesAreBoundedAndTheOldestGiveWay)
{
    const double now = clock.hostTime();
    const int clicks = int(BrowserCaptureController::pendingClickSearchLimit) + 1;
    for (int i = 0; i < clicks; ++i) {
        model().browserCapture().attachDomClick(
            {{QStringLiteral("#c%1").arg(i), QStringLiteral("a"), QStringLiteral("C")}, now});
    }
    // The system click arrives: the oldest search still waiting finds it,
    // and that is the second page click's, the first having given way.
    input.append(systemClick(now, QStringLiteral("Chromium")));
    pass(1);
    EXPECT_EQ(input.events.first().domSelector, QStringLiteral("#c1"));
}

TEST_F(BrowserCapture, NoErrorMarksOutsideARecording)
{
    settings.setAutoMarkOnBrowserError(true);
    model().browserCapture().autoMarkBrowserError(browserEvent(InputEventKind::jsError));
    EXPECT_TRUE(model().library().bugs().isEmpty());
    EXPECT_EQ(model().browserCapture().lastAutoMarkHost(), 0);
}

TEST_F(BrowserCapture, AResponseBodyLandsInItsEventWhileTheEventIsKept)
{
    startDisplayRecording();
    const InputEvent request = browserEvent(InputEventKind::networkError, QStringLiteral("GET"));
    report(request);
    browser.hooks.onResponseBody(request.id, QStringLiteral(R"({"error":"none here"})"));
    browser.hooks.onResponseBody(QUuid::createUuid(), QStringLiteral("lost"));
    ASSERT_EQ(input.events.size(), 1);
    EXPECT_EQ(input.events.first().responseBody, QStringLiteral(R"({"error":"none here"})"));
}

TEST_F(BrowserCapture, APageClickNamesTheBrowserClickNearestInTime)
{
    struct Case
    {
        const char *name;
        QString bundle;
        double clickOffset;
        // Seconds after the page's report that the system click arrives.
        double arrivesAfter;
        std::optional<QString> text;
        bool attached;
    };
    const QList<Case> cases = {
        {"already there", QStringLiteral("Chromium"), 0.1, 0, QStringLiteral("Save"), true},
        {"arrives within the searches", QStringLiteral("Google-chrome"), -0.2, 0.4,
         QStringLiteral("Save"), true},
        {"arrives after the last search", QStringLiteral("Google-chrome"), 0, 0.7,
         QStringLiteral("Save"), false},
        {"too far apart in time", QStringLiteral("Chromium"), 0.6, 0, QStringLiteral("Save"),
         false},
        {"another application", QStringLiteral("Xterm"), 0, 0, QStringLiteral("Save"), false},
        {"Edge's class", QStringLiteral("Microsoft-edge"), 0, 0, QStringLiteral("Save"), true},
        {"empty text", QStringLiteral("Brave-browser"), 0, 0, QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        input.events.clear();
        const double reported = clock.hostTime();
        InputEvent click = systemClick(reported + c.clickOffset, c.bundle);
        click.domText = QStringLiteral("kept");
        if (c.arrivesAfter == 0)
            input.append(click);
        model().browserCapture().attachDomClick(pageClick(reported, c.text));
        if (c.arrivesAfter > 0) {
            pass(c.arrivesAfter);
            input.append(click);
        }
        pass(1);
        ASSERT_EQ(input.events.size(), 1);
        const InputEvent &seen = input.events.first();
        EXPECT_EQ(seen.domSelector,
                  c.attached ? std::optional(QStringLiteral("#save")) : std::nullopt);
        EXPECT_EQ(seen.domTag, c.attached ? std::optional(QStringLiteral("button")) : std::nullopt);
        const bool textReplaced = c.attached && c.text && !c.text->isEmpty();
        EXPECT_EQ(seen.domText, textReplaced ? *c.text : QStringLiteral("kept"));
    }
}

TEST_F(BrowserCapture, ASecondPageClickLeavesAnAttachedClickAsItIs)
{
    const double now = clock.hostTime();
    input.append(systemClick(now, QStringLiteral("Chromium")));
    model().browserCapture().attachDomClick(pageClick(now));
    model().browserCapture().attachDomClick(
        {{QStringLiteral("#other"), QStringLiteral("a"), QStringLiteral("Other")}, now});
    pass(1);
    EXPECT_EQ(input.events.first().domSelector, QStringLiteral("#save"));
}

TEST_F(BrowserCapture, TheTabCountDrivesTheConnectionAndClearsTheBrowserProblem)
{
    AppModel &m = model();
    m.fixableProblems().reportProblem(FixableProblem::browserNotConnected(), false);
    m.browserCapture().handleConnectionChanged(2);
    EXPECT_EQ(m.browserCapture().cdpTabs(), 2);
    EXPECT_TRUE(m.browserCapture().browserConnected());
    EXPECT_FALSE(m.fixableProblems().problems().contains(Key::browser));

    m.fixableProblems().reportProblem(FixableProblem::browserNotConnected(), false);
    m.browserCapture().handleConnectionChanged(0);
    EXPECT_EQ(m.browserCapture().cdpTabs(), 0);
    EXPECT_FALSE(m.browserCapture().browserConnected());
    EXPECT_TRUE(m.fixableProblems().problems().contains(Key::browser));
}

TEST_F(BrowserCapture, TheHooksReachTheModelOnItsThreadAndEndWithIt)
{
    startDisplayRecording();
    browser.hooks.onConnectionChanged(1);
    EXPECT_TRUE(test::waitFor([&] { return model().browserCapture().browserConnected(); }));
    const double now = clock.hostTime();
    input.append(systemClick(now, QStringLiteral("Chromium")));
    browser.hooks.onDomClick(pageClick(now));
    EXPECT_TRUE(test::waitFor([&] { return input.events.first().domSelector.has_value(); }));

    settings.changeExcludedSites(
        [](QStringList &sites) { sites = {QStringLiteral("bank.example")}; });
    EXPECT_EQ(browser.hooks.excludedSites(), QStringList{QStringLiteral("bank.example")});

    const CDPDispatcher::Hooks kept = browser.hooks;
    resetModel();
    const qsizetype before = input.events.size();
    kept.onEvent(browserEvent(InputEventKind::jsError));
    kept.onConnectionChanged(3);
    kept.onResponseBody(input.events.first().id, QStringLiteral("late"));
    QCoreApplication::processEvents();
    EXPECT_EQ(input.events.size(), before);
    EXPECT_FALSE(input.events.first().responseBody);
    EXPECT_TRUE(kept.excludedSites().isEmpty());
}

TEST_F(BrowserCapture, TheBrowserCheckReportsOnlyARunningBrowserThatIsNotConnected)
{
    struct Case
    {
        const char *name;
        bool enabled;
        bool browserWindow;
        bool connected;
        bool browserRuns;
        bool laterSession;
        bool reported;
    };
    const QList<Case> cases = {
        {"browser runs without its endpoint", true, false, false, true, false, true},
        {"no browser runs", true, false, false, false, false, false},
        {"a page is connected", true, false, true, true, false, false},
        {"bridge switched off", false, false, false, true, false, false},
        {"a later recording", true, false, false, true, true, false},
        {"a window of another application", true, true, false, true, false, false},
    };
    permissions.granted[PermissionKind::screenRecording] = true;
    browser.installed = DebuggingBrowser{QStringLiteral("Chromium"), QStringLiteral("chromium")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.setBrowserBridgeEnabled(c.enabled);
        browser.browserRuns = c.browserRuns;
        const CaptureSource source = c.browserWindow
                                         ? CaptureSource{windowOf(QStringLiteral("Xterm"))}
                                         : CaptureSource{capture.content.displays.first()};
        model().recording().startRecording(source);
        ASSERT_TRUE(test::waitFor([&] {
            return model().activeRecording().recordingState() == RecordingState::recording;
        }));
        model().fixableProblems().reportProblem(FixableProblem::browserNotConnected(), false);
        if (c.connected)
            model().browserCapture().handleConnectionChanged(1);
        const QUuid session =
            c.laterSession ? QUuid::createUuid() : *model().activeRecording().activeSessionID();
        toasts.shown.clear();
        model().fixableProblems().clearProblem(Key::browser);
        model().recording().checkBrowserConnection(session);
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::waitFor([&] {
            return model().fixableProblems().problems().contains(Key::browser) == c.reported;
        }));
        if (c.reported) {
            EXPECT_EQ(toasts.shown.last().title, QStringLiteral("Chrome isn't connected"));
            // The exact command for the browser found here, with a profile
            // folder in the library's data folder.
            EXPECT_TRUE(
                model()
                    .fixableProblems()
                    .problems()
                    .value(Key::browser)
                    .message.contains(
                        QStringLiteral("chromium --remote-debugging-port=9222 --user-data-dir=") +
                        library.root() + QStringLiteral("/browser-profile")));
        }
        model().recording().stopRecording();
        ASSERT_TRUE(test::waitFor(
            [&] { return model().activeRecording().recordingState() == RecordingState::idle; }));
    }
}

TEST_F(BrowserCapture, ASavedCaptureNamesTheBrowserAndPageOnlyWithTheBridgeOn)
{
    browser.version = QStringLiteral("Chrome/120.0.6099.224");
    browser.url = QStringLiteral("https://shop.example/cart");
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        settings.setBrowserBridgeEnabled(enabled);
        EnvironmentInfo environment;
        environment.setValue(QStringLiteral("old"), QStringLiteral("page_url"));
        model().browserCapture().addPageEntries(environment);
        const QMap<QString, QString> values = environment.valuesByKey();
        EXPECT_EQ(values.value(QStringLiteral("browser")), enabled ? *browser.version : QString());
        EXPECT_EQ(values.value(QStringLiteral("page_url")),
                  enabled ? *browser.url : QStringLiteral("old"));
    }
}

TEST_F(BrowserCapture, ANotePlacedOnAPageTakesTheSelectorOfTheElementUnderIt)
{
    struct Case
    {
        const char *name;
        std::optional<ElementHit> element;
        std::optional<QString> selector;
    };
    const QList<Case> cases = {
        {"an element",
         ElementHit{QStringLiteral("#menu > li:nth-of-type(2)"), QStringLiteral("li"),
                    QStringLiteral("Two")},
         QStringLiteral("#menu > li:nth-of-type(2)")},
        {"no page there", std::nullopt, std::nullopt},
        {"an element without selector", ElementHit{QString(), QStringLiteral("div"), {}},
         std::nullopt},
    };
    startDisplayRecording();
    model().markup().setDrawingActive(true);
    ASSERT_TRUE(bool(markup.hooks.notePlaced));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        browser.element = c.element;
        browser.probes.clear();
        const QUuid note = QUuid::createUuid();
        markup.hooks.notePlaced(QPointF(640, 360), note);
        EXPECT_EQ(browser.probes, QList<QPointF>{QPointF(640, 360)});
        QCoreApplication::processEvents();
        if (c.selector)
            EXPECT_TRUE(
                test::waitFor([&] { return markup.noteSelectors.value(note) == *c.selector; }));
        else
            EXPECT_FALSE(markup.noteSelectors.contains(note));
    }
}
