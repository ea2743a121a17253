#include "app/browser/BrowserCaptureController.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/DevToolsPageClient.h"
#include "support/FakeHttpServer.h"
#include "support/HeadlessChromium.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include "app/browser/SystemBrowserBridge.h"
#include "app/marking/MarkingController.h"
#include "input/EventRing.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// A browser is slow to answer on a loaded machine, and the bridge lists the
// browser's pages every 4 seconds.
constexpr std::chrono::milliseconds browserLimit{60'000};

constexpr char errorPage[] = R"HTML(<!doctype html>
<html><head><title>Checkout</title></head>
<body><button id="pay">Pay</button>
<script>
console.log('cart has %d items', 3);
fetch('/cart.json').then(() => fetch('/missing.json')).then(() => {
  setTimeout(() => { throw new Error('price is undefined'); }, 0);
});
</script></body></html>)HTML";

// The input log over a real event ring, which the bridge's thread writes
// while the test reads.
class RingInput final : public InputLog
{
public:
    void start(const InputEventMonitor::Options &, RetentionFloor, FrameRect) override {}
    void stop(bool clearEvents) override
    {
        if (clearEvents)
            ring.clear();
    }
    void clearEvents() override { ring.clear(); }
    bool tapInstalled() const override { return true; }
    void setPaused(bool) override {}
    void recordBugMark(double hostTime) override
    {
        InputEvent mark;
        mark.time = hostTime;
        mark.kind = InputEventKind::bugMark;
        ring.append(mark);
    }
    void append(const InputEvent &event) override { ring.append(event); }
    bool edit(const QUuid &id, const std::function<void(InputEvent &)> &change) override
    {
        return ring.edit(id, change);
    }
    QList<InputEvent> eventsBetween(double start, double end) const override
    {
        return ring.eventsBetween(start, end);
    }

    EventRing ring;
};

class BrowserCaptureChromium : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        site.route(
            "GET", "/checkout.html",
            test::FakeResponse::text(200, errorPage).withHeader("Content-Type", "text/html"));
        site.route("GET", "/cart.json", test::FakeResponse::json(200, R"({"items":3})"));
        site.route("GET", "/missing.json",
                   test::FakeResponse::json(404, R"({"error":"no such price"})"));
        site.route("GET", "/favicon.ico", test::FakeResponse::text(204));
        ASSERT_TRUE(chromium.start());
        AppModel::Services made = services();
        made.browser = &bridge;
        made.input = &ring;
        appModel = std::make_unique<AppModel>(settings, *store, made);
    }

    void TearDown() override { appModel.reset(); }

    std::optional<InputEvent> find(InputEventKind kind) const
    {
        for (const InputEvent &event : ring.ring.events()) {
            if (event.kind == kind)
                return event;
        }
        return std::nullopt;
    }

    test::FakeHttpServer site;
    test::HeadlessChromium chromium;
    SystemBrowserBridge bridge;
    RingInput ring;
    std::unique_ptr<AppModel> appModel;
};

} // namespace

TEST_F(BrowserCaptureChromium, ARecordingFollowsTheBrowserAndAnErrorMarksABug)
{
    settings.setBrowserDebuggingPort(chromium.port());
    settings.setAutoMarkOnBrowserError(true);
    clock.advance(100);
    permissions.granted[PermissionKind::screenRecording] = true;
    AppModel &m = *appModel;
    m.recording().startRecording(CaptureSource{capture.content.displays.first()});
    ASSERT_TRUE(test::waitFor(
        [&] { return m.activeRecording().recordingState() == RecordingState::recording; }));
    ASSERT_TRUE(test::waitFor([&] { return m.browserCapture().browserConnected(); }, browserLimit));
    EXPECT_EQ(m.browserCapture().cdpTabs(), 1);

    const QString id = chromium.pages().first().toObject().value("id").toString();
    test::DevToolsPageClient tab(*chromium.debuggerUrl(id));
    // The bridge has the page's events on once its click capture is in.
    ASSERT_TRUE(test::waitFor(
        [&] { return tab.evaluate("window.__tollixClickInstalled === true") == QJsonValue(true); },
        browserLimit));
    const QString page = site.baseUrl().toString() + QStringLiteral("/checkout.html");
    ASSERT_TRUE(tab.call("Page.navigate", {{"url", page}}));

    ASSERT_TRUE(
        test::waitFor([&] { return m.marking().lastMarkedBugID().has_value(); }, browserLimit));
    EXPECT_TRUE(m.library().bug(*m.marking().lastMarkedBugID())->autoTriggered);
    ASSERT_TRUE(test::waitFor(
        [&] {
            const auto failed = find(InputEventKind::networkError);
            return failed && failed->responseBody;
        },
        browserLimit));
    const std::optional<InputEvent> logged = find(InputEventKind::consoleLog);
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->text, QStringLiteral("cart has 3 items"));
    EXPECT_TRUE(find(InputEventKind::jsError));
    EXPECT_EQ(find(InputEventKind::networkError)->responseBody,
              QStringLiteral(R"({"error":"no such price"})"));
    EXPECT_TRUE(test::waitFor([&] { return bridge.lastURL() == page; }, browserLimit));
}
