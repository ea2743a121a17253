#include "app/browser/BrowserCaptureController.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/DevToolsPageClient.h"
#include "support/FakeHttpServer.h"
#include "support/HeadlessChromium.h"
#include "support/HostilePages.h"
#include "support/MainThreadProbe.h"
#include "support/ModelFixture.h"
#include "support/ResidentMemory.h"
#include "support/RingInput.h"
#include "support/WaitFor.h"

#include "app/browser/SystemBrowserBridge.h"
#include "app/marking/MarkingController.h"
#include "browser/CDPDispatcher.h"
#include "platform/clock/HostClock.h"

#include <QElapsedTimer>
#include <QJsonDocument>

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

// Errors the page had before any recording; it says when it is done.
constexpr char oldErrorsPage[] = R"HTML(<!doctype html>
<html><head><title>Old errors</title></head><body>
<script>
console.error('old console error');
setTimeout(() => {
  setTimeout(() => { window.oldErrorsDone = true; }, 0);
  throw new Error('old thrown error');
}, 0);
</script></body></html>)HTML";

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
        site.route(
            "GET", "/old-errors.html",
            test::FakeResponse::text(200, oldErrorsPage).withHeader("Content-Type", "text/html"));
        test::routeHostilePages(site);
        ASSERT_TRUE(chromium.start());
        AppModel::Services made = services();
        made.browser = &bridge;
        made.input = &ring;
        appModel = std::make_unique<AppModel>(settings, *store, made);
    }

    void TearDown() override { appModel.reset(); }

    QString pageUrl(const QString &path) const { return site.baseUrl().toString() + path; }

    // Starts recording the display, waits until the bridge attached the
    // browser's first tab, and gives the test's own connection to it.
    std::unique_ptr<test::DevToolsPageClient> recordFirstTab()
    {
        AppModel &m = *appModel;
        permissions.granted[PermissionKind::screenRecording] = true;
        m.recording().startRecording(CaptureSource{capture.content.displays.first()});
        if (!test::waitFor(
                [&] { return m.activeRecording().recordingState() == RecordingState::recording; }))
            return nullptr;
        if (!test::waitFor([&] { return m.browserCapture().browserConnected(); }, browserLimit))
            return nullptr;
        const QString id = chromium.pages().first().toObject().value("id").toString();
        auto tab = std::make_unique<test::DevToolsPageClient>(*chromium.debuggerUrl(id));
        if (!clickCaptureInstalled(*tab))
            return nullptr;
        return tab;
    }

    static bool clickCaptureInstalled(test::DevToolsPageClient &tab)
    {
        return test::waitFor(
            [&] {
                return tab.evaluate("document.readyState === 'complete' && "
                                    "window.__tollixClickInstalled === true") == QJsonValue(true);
            },
            browserLimit);
    }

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
    test::RingInput ring;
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

TEST_F(BrowserCaptureChromium, HostilePagesKeepMemoryTheMainThreadAndTheirEventsWithinBounds)
{
    settings.setBrowserDebuggingPort(chromium.port());
    const auto tab = recordFirstTab();
    ASSERT_TRUE(tab);
    const QString lastLine = QStringLiteral("the hostile page is done");
    for (const test::HostilePage &c : test::hostilePages()) {
        SCOPED_TRACE(c.label);
        // A page that holds the main thread holds it each time it runs; a
        // stall of the whole test program, seen once in a full run beside
        // seven other tests, is measured again before it counts.
        for (int attempt = 1;; ++attempt) {
            ASSERT_TRUE(tab->call("Page.navigate", {{"url", pageUrl("/plain.html")}}));
            ASSERT_TRUE(clickCaptureInstalled(*tab));
            ring.ring.clear();
            const qint64 before = test::residentKiB();
            QElapsedTimer elapsed;
            elapsed.start();
            qint64 peak = before;
            int unanswered = 0;
            {
                // A main thread held by a page does not answer at all; how
                // quickly it answers is bench/browser's to measure, and a busy
                // machine once kept it from answering within 3 s.
                test::MainThreadProbe probe(std::chrono::seconds(10));
                ASSERT_TRUE(tab->evaluate(c.script + "; true"));
                ASSERT_TRUE(test::waitFor(
                    [&] {
                        peak = std::max(peak, test::residentKiB());
                        return tab->evaluate("window.hostileDone === true") == QJsonValue(true);
                    },
                    browserLimit));
                // The page's messages reach the bridge in the order it sent
                // them: once its last line is in, a late 16 MiB line cannot land
                // in the next page's measure.
                ASSERT_TRUE(tab->evaluate("console.log('" + lastLine + "'); true"));
                // What the page's last busy second held back is kept.
                ASSERT_TRUE(test::waitFor(
                    [&] {
                        peak = std::max(peak, test::residentKiB());
                        QStringList seen;
                        for (const InputEvent &event : ring.ring.events()) {
                            if (event.text && *event.text == lastLine)
                                seen.append(lastLine);
                            for (const QString &stream : c.dropped) {
                                if (event.text && event.text->contains(stream + " of this page"))
                                    seen.append(stream);
                            }
                        }
                        seen.removeDuplicates();
                        return seen.size() == c.dropped.size() + 1;
                    },
                    browserLimit));
                probe.stop();
                EXPECT_GT(probe.answered(), 0);
                unanswered = probe.unanswered();
            }
            EXPECT_LT(peak - before, c.memoryMiB * 1024) << "KiB before: " << before;

            const QList<InputEvent> events = ring.ring.events();
            // Two pages at most: the browser's blank tab and this one.
            const double seconds = elapsed.nsecsElapsed() / 1e9 + 2;
            EXPECT_LE(events.size(), qsizetype(seconds * 2 * CDPDispatcher::eventsPerPageSecond));
            qsizetype bytes = 0;
            for (const InputEvent &event : events) {
                const qsizetype size =
                    QJsonDocument(event.toJson()).toJson(QJsonDocument::Compact).size();
                EXPECT_LE(size, CDPDispatcher::eventJsonLimit);
                bytes += size;
                EXPECT_FALSE(event.text && event.text->contains("hunter2"));
            }
            // The stated bound of what a page leaves in a second, over the row.
            EXPECT_LE(bytes, qsizetype(seconds * 2 * CDPDispatcher::eventsPerPageSecond) *
                                 CDPDispatcher::eventJsonLimit);
            if (QString(c.label).startsWith("200 MiB")) {
                const auto failed = find(InputEventKind::networkError);
                ASSERT_TRUE(failed);
                EXPECT_EQ(failed->status, 500);
                EXPECT_FALSE(failed->responseBody);
            }
            if (QString(c.label).startsWith("forged")) {
                EXPECT_EQ(tab->evaluate("window.forgedNames"), QJsonValue(1));
            }
            if (unanswered == 0 || attempt == 2) {
                EXPECT_EQ(unanswered, 0) << "in " << attempt << " runs of the page";
                break;
            }
        }
    }
}

TEST_F(BrowserCaptureChromium, ATabsErrorsFromBeforeTheRecordingKeepTheirTimeAndMarkNothing)
{
    settings.setBrowserDebuggingPort(chromium.port());
    settings.setAutoMarkOnBrowserError(true);
    const struct
    {
        const char *label;
        QString path;
        bool newError;
        // What the errors kept from before the recording begin with.
        QStringList earlier;
        bool marks;
    } cases[] = {
        {"fresh tab", "/plain.html", true, {}, true},
        {"tab with old errors",
         "/old-errors.html",
         false,
         {"old console error", "Error: old thrown error"},
         false},
        {"old errors, then a new one",
         "/old-errors.html",
         true,
         {"old console error", "Error: old thrown error"},
         true},
    };
    AppModel &m = *appModel;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ring.ring.clear();
        const QString id = chromium.pages().first().toObject().value("id").toString();
        test::DevToolsPageClient tab(*chromium.debuggerUrl(id));
        const double loadedFrom = platform::hostTimeSeconds();
        ASSERT_TRUE(tab.call("Page.navigate", {{"url", pageUrl(c.path)}}));
        if (!c.earlier.isEmpty()) {
            ASSERT_TRUE(test::waitFor(
                [&] { return tab.evaluate("window.oldErrorsDone === true") == QJsonValue(true); },
                browserLimit));
        }
        const double loadedBy = platform::hostTimeSeconds();
        const std::optional<QUuid> markedBefore = m.marking().lastMarkedBugID();

        const auto recorded = recordFirstTab();
        ASSERT_TRUE(recorded);
        const double recordingFrom = loadedBy;
        if (c.newError)
            recorded->evaluate("console.error('new error')");
        const auto kept = [&](bool earlier) {
            QStringList texts;
            for (const InputEvent &event : ring.ring.events()) {
                if (isBrowserError(event.kind) && (event.time < recordingFrom) == earlier)
                    texts.append(event.text.value_or(QString()).split('\n').first());
            }
            return texts;
        };
        ASSERT_TRUE(test::waitFor(
            [&] {
                return kept(true).size() == c.earlier.size() &&
                       kept(false).size() == (c.newError ? 1 : 0);
            },
            browserLimit))
            << kept(true).join(", ").toStdString();
        const QStringList earlier = kept(true);
        for (qsizetype i = 0; i < c.earlier.size(); ++i) {
            EXPECT_TRUE(earlier[i].contains(c.earlier[i])) << earlier[i].toStdString();
        }
        for (const InputEvent &event : ring.ring.events()) {
            if (isBrowserError(event.kind) && event.time < recordingFrom) {
                EXPECT_GE(event.time, loadedFrom - 0.5);
            }
        }
        if (c.newError) {
            EXPECT_EQ(kept(false), QStringList{"new error"});
        }
        if (c.marks) {
            ASSERT_TRUE(test::waitFor([&] { return m.marking().lastMarkedBugID() != markedBefore; },
                                      browserLimit));
            const BugCapture marked = *m.library().bug(*m.marking().lastMarkedBugID());
            EXPECT_TRUE(marked.autoTriggered);
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(m.marking().lastMarkedBugID(), markedBefore);
        }

        m.recording().stopRecording();
        // A mark's capture is saved after its post-roll, on the test's clock.
        ASSERT_TRUE(test::waitFor([&] {
            pass(1);
            return m.activeRecording().recordingState() == RecordingState::idle;
        }));
        // The next row's mark is not held back by this one's.
        m.browserCapture().setLastAutoMarkHost(0);
    }
}
