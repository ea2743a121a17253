#include "browser/BridgeRecorder.h"
#include "browser/BrowserTabList.h"
#include "browser/BrowserTestPrinting.h"
#include "browser/CDPBridge.h"
#include "browser/PageScripts.h"
#include "support/DevToolsPageClient.h"
#include "support/FakeHttpServer.h"
#include "support/HeadlessChromium.h"
#include "support/WaitFor.h"

#include <QJsonDocument>

#include <QCoro/QCoroTask>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

// A browser is slow to answer on a loaded machine.
constexpr std::chrono::milliseconds browserLimit{60'000};

constexpr char testPage[] = R"HTML(<!doctype html>
<html><head><title>Bridge test page</title></head>
<body>
<button id="save">Save changes</button>
<ul id="menu"><li>One</li><li>Two</li><li>Three</li></ul>
<div><span class="btn primary large">Styled</span></div>
<input id="password" type="password" value="hunter2-is-my-secret">
<input id="card" autocomplete="cc-number" value="4111111111111111">
<input id="code" autocomplete="one-time-code" value="123456">
<input id="name" value="Ada">
<section><div><div><div><div><div><p class="deep">Deep</p></div></div></div></div></div></section>
</body></html>)HTML";

// A page of a site the user excluded: it logs, throws and fetches, once
// when it loads and again whenever it is told to.
constexpr char excludedPage[] = R"HTML(<!doctype html>
<html><head><title>Bank</title></head>
<body><input id="password" type="text" value="Hunter2-PW-7731-shown">
<script>
window.rounds = 0;
window.round = () => {
  console.log('balance for account 4111 1111 1111 1111');
  console.error('login error for password Hunter2-PW-7731-shown');
  setTimeout(() => { throw new Error('bank error'); }, 0);
  fetch('/account.json', {method: 'POST', body: 'password=Hunter2'})
    .then(r => r.text()).finally(() => { window.rounds++; });
};
window.round();
</script></body></html>)HTML";

// Fields holding what a user typed or picked, each beside a plain button.
constexpr char fieldsPage[] = R"HTML(<!doctype html>
<html><head><title>Fields</title></head>
<body>
<label for="password">Password</label>
<input id="password" type="password" name="pw" value="Hunter2-PW-7731">
<label>Shown password
  <input id="shown" type="text" autocomplete="current-password" value="Hunter2-PW-7731-shown">
</label>
<input id="card" name="cardnumber" aria-label="Card number" placeholder="Card"
       value="4111 1111 1111 1111">
<input id="search" type="search" placeholder="Search orders">
<textarea id="notes" name="notes">my private note</textarea>
<div id="editor" contenteditable="true" aria-label="Message"><p>typed <b id="typed">words</b></p></div>
<select id="country" name="country"><option>Norway</option><option selected>Iceland</option></select>
<button id="pay">Pay now</button>
<div id="wrap">Wrapped <input value="wrapped value"></div>
</body></html>)HTML";

// A page to throw and log from.
constexpr char consolePage[] = R"HTML(<!doctype html>
<html><head><title>Console</title></head><body></body></html>)HTML";

// One event as the test compares it: kind and the one field that tells it.
struct Seen
{
    InputEventKind kind;
    QString detail;
};

Seen seen(const InputEvent &event)
{
    QString detail = event.text.value_or(event.url.value_or(QString()));
    if (event.status)
        detail += QStringLiteral(" %1").arg(*event.status);
    return {event.kind, detail};
}

class ChromiumBridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        site.route("GET", "/page.html",
                   FakeResponse::text(200, testPage).withHeader("Content-Type", "text/html"));
        site.route(
            "GET", "/next.html",
            FakeResponse::text(200, "<title>Next</title>").withHeader("Content-Type", "text/html"));
        site.route("GET", "/data.json", FakeResponse::json(200, R"({"items":[1,2]})"));
        site.route("GET", "/missing.json", FakeResponse::json(404, R"({"error":"none here"})"));
        site.route("GET", "/favicon.ico", FakeResponse::text(204));
        site.route("GET", "/bank.html",
                   FakeResponse::text(200, excludedPage).withHeader("Content-Type", "text/html"));
        site.route("POST", "/account.json", FakeResponse::json(500, R"({"balance":1000})"));
        site.route("GET", "/fields.html",
                   FakeResponse::text(200, fieldsPage).withHeader("Content-Type", "text/html"));
        site.route("GET", "/console.html",
                   FakeResponse::text(200, consolePage).withHeader("Content-Type", "text/html"));
        ASSERT_TRUE(browser.start());
        CDPBridge::Options options;
        options.port = browser.port();
        options.pollIntervalMs = 250;
        bridge = std::make_unique<CDPBridge>(options);
        bridge->setHooks(recorder.hooks());
    }

    QString siteUrl(const QString &path) const { return site.baseUrl().toString() + path; }

    // The test's own connection to the first tab, once the bridge has
    // attached it and its click capture is in place.
    std::unique_ptr<DevToolsPageClient> attachedTab()
    {
        const QJsonArray pages = browser.pages();
        if (pages.isEmpty())
            return nullptr;
        const QString id = pages.first().toObject().value("id").toString();
        auto client = std::make_unique<DevToolsPageClient>(*browser.debuggerUrl(id));
        if (!clickCaptureInstalled(*client))
            return nullptr;
        return client;
    }

    static bool clickCaptureInstalled(DevToolsPageClient &tab)
    {
        return waitFor(
            [&] {
                return tab.evaluate("document.readyState === 'complete' && "
                                    "window.__tollixClickInstalled === true") == QJsonValue(true);
            },
            browserLimit);
    }

    bool navigate(DevToolsPageClient &tab, const QString &path)
    {
        return tab.call("Page.navigate", {{"url", siteUrl(path)}}) && clickCaptureInstalled(tab);
    }

    bool waitForEvents(qsizetype count)
    {
        return waitFor([&] { return recorder.events().size() >= count; }, browserLimit);
    }

    FakeHttpServer site;
    HeadlessChromium browser;
    BridgeRecorder recorder;
    std::unique_ptr<CDPBridge> bridge;
};

} // namespace

TEST_F(ChromiumBridge, APagesLogsErrorsRequestsAndNavigationsArriveInOrder)
{
    bridge->start();
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 1; }, browserLimit));
    const auto tab = attachedTab();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(waitFor([&] { return bridge->browserVersion().has_value(); }, browserLimit));
    EXPECT_TRUE(bridge->browserVersion()->startsWith("Chrome/"));

    ASSERT_TRUE(navigate(*tab, "/page.html"));
    ASSERT_TRUE(waitForEvents(2));
    tab->evaluate("console.log('%d items', 3)");
    ASSERT_TRUE(waitForEvents(3));
    tab->evaluate("console.error('Bearer abcdefghijklmnop failed')");
    ASSERT_TRUE(waitForEvents(4));
    tab->evaluate("setTimeout(() => { throw new Error('boom'); }, 0)");
    ASSERT_TRUE(waitForEvents(5));
    // Each body is waited for: a page that has gone keeps none to ask for.
    tab->evaluate("fetch('/data.json').then(r => r.text())");
    ASSERT_TRUE(waitForEvents(6));
    ASSERT_TRUE(waitFor([&] { return recorder.bodies().size() == 1; }, browserLimit));
    tab->evaluate("fetch('/missing.json').then(r => r.text())");
    ASSERT_TRUE(waitForEvents(8));
    ASSERT_TRUE(waitFor([&] { return recorder.bodies().size() == 2; }, browserLimit));
    ASSERT_TRUE(navigate(*tab, "/next.html"));
    ASSERT_TRUE(waitForEvents(10));

    QList<Seen> sequence;
    for (const InputEvent &event : recorder.events())
        sequence.append(seen(event));
    const QList<Seen> expected{
        {InputEventKind::networkRequest, siteUrl("/page.html") + " 200"},
        {InputEventKind::navigation, siteUrl("/page.html")},
        {InputEventKind::consoleLog, "3 items"},
        {InputEventKind::consoleError, "Bearer «redacted» failed"},
        {InputEventKind::jsError, "Error: boom\n"},
        {InputEventKind::networkRequest, siteUrl("/data.json") + " 200"},
        {InputEventKind::networkError, siteUrl("/missing.json") + " 404"},
        // The browser's own log line for the failed request.
        {InputEventKind::consoleError, "Failed to load resource: the server responded with a "
                                       "status of 404"},
        {InputEventKind::networkRequest, siteUrl("/next.html") + " 200"},
        {InputEventKind::navigation, siteUrl("/next.html")},
    };
    QStringList described;
    for (const Seen &event : sequence)
        described.append(toText(event.kind) + ' ' + event.detail);
    ASSERT_EQ(sequence.size(), expected.size()) << described.join('\n').toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(toText(sequence[i].kind), toText(expected[i].kind)) << i;
        // An exception's text goes on with where it was thrown.
        EXPECT_TRUE(sequence[i].detail.startsWith(expected[i].detail))
            << i << ": " << sequence[i].detail.toStdString();
    }

    // Both script requests' bodies, each for its own event.
    const QList<InputEvent> events = recorder.events();
    const auto bodies = recorder.bodies();
    EXPECT_EQ(bodies[0], std::pair(events[5].id, QString(R"({"items":[1,2]})")));
    EXPECT_EQ(bodies[1], std::pair(events[6].id, QString(R"({"error":"none here"})")));
    EXPECT_EQ(events[6].method, "GET");
    EXPECT_EQ(bridge->lastURL(), siteUrl("/next.html"));
}

TEST_F(ChromiumBridge, ClicksReportTheirElementWithoutSecrets)
{
    bridge->start();
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 1; }, browserLimit));
    const auto tab = attachedTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(navigate(*tab, "/page.html"));
    // Installed again, as a second attach does: still one report per click.
    ASSERT_TRUE(tab->evaluate(PageScripts::clickCapture(QStringLiteral("anyBinding"))));

    const struct
    {
        QString clicked;
        bool right;
        ElementHit hit;
    } cases[] = {
        {"#save", false, {"#save", "button", "Save changes"}},
        {"#menu li:nth-child(2)", false, {"#menu > li:nth-of-type(2)", "li", "Two"}},
        {"#menu li:nth-child(2)", true, {"#menu > li:nth-of-type(2)", "li", "Two"}},
        {"span", false, {"html > body > div > span.btn.primary", "span", "Styled"}},
        {"#name", false, {"#name", "input", "textbox"}},
        {"#password", false, {"#password", "input", "textbox"}},
        {"#card", false, {"#card", "input", "textbox"}},
        {"#code", false, {"#code", "input", "textbox"}},
        {"p.deep", false, {"div > div > div > div > div > p.deep", "p", "Deep"}},
    };
    for (const auto &c : cases) {
        const qsizetype before = recorder.clicks().size();
        ASSERT_TRUE(tab->clickElement(c.clicked, c.right)) << c.clicked.toStdString();
        ASSERT_TRUE(waitFor([&] { return recorder.clicks().size() > before; }, browserLimit));
        EXPECT_EQ(recorder.clicks().last().element, c.hit) << c.clicked.toStdString();
    }
    // Each click was reported once.
    EXPECT_EQ(recorder.clicks().size(), std::size(cases));
}

TEST_F(ChromiumBridge, AClickedFieldIsDescribedWithoutWhatItHolds)
{
    bridge->start();
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 1; }, browserLimit));
    const auto tab = attachedTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(navigate(*tab, "/fields.html"));
    // The search box holds what was typed into it, not a value of the page's.
    ASSERT_TRUE(tab->evaluate("document.querySelector('#search').focus()"));
    ASSERT_TRUE(tab->call("Input.insertText", {{"text", "where is my order 5521"}}));
    ASSERT_EQ(tab->evaluate("document.querySelector('#search').value"),
              QJsonValue("where is my order 5521"));

    const struct
    {
        QString clicked;
        QString value;
        ElementHit hit;
    } cases[] = {
        {"#password", "Hunter2", {"#password", "input", "Password (textbox, name=pw)"}},
        {"#shown", "Hunter2", {"#shown", "input", "Shown password (textbox)"}},
        {"#card",
         "4111",
         {"#card", "input", "Card number (textbox, name=cardnumber, placeholder=Card)"}},
        {"#search", "5521", {"#search", "input", "searchbox, placeholder=Search orders"}},
        {"#notes", "private", {"#notes", "textarea", "textbox, name=notes"}},
        // A click inside an editable region is one on the region.
        {"#typed", "typed", {"#typed", "b", "Message (textbox)"}},
        {"#pay", "", {"#pay", "button", "Pay now"}},
        {"#wrap", "wrapped value", {"#wrap", "div", "Wrapped"}},
        // Last: a select's list opens over the page.
        {"#country", "Iceland", {"#country", "select", "combobox, name=country"}},
    };
    for (const auto &c : cases) {
        const qsizetype before = recorder.clicks().size();
        ASSERT_TRUE(tab->clickElement(c.clicked)) << c.clicked.toStdString();
        ASSERT_TRUE(waitFor([&] { return recorder.clicks().size() > before; }, browserLimit));
        const ElementHit hit = recorder.clicks().last().element;
        EXPECT_EQ(hit, c.hit) << c.clicked.toStdString();
        if (!c.value.isEmpty()) {
            EXPECT_FALSE(hit.text.value_or(QString()).contains(c.value)) << c.clicked.toStdString();
        }
    }
}

TEST_F(ChromiumBridge, ConsoleAndExceptionTextsKeepWhatTheProtocolSends)
{
    bridge->start();
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 1; }, browserLimit));
    const auto tab = attachedTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(navigate(*tab, "/console.html"));
    // The test reads the same page as a plain protocol client.
    ASSERT_TRUE(tab->call("Runtime.enable"));

    const struct
    {
        QString script;
        // What the browser's own message holds, as the protocol client reads
        // it (a part of its JSON).
        QString sent;
        InputEventKind kind;
        QString text;
    } cases[] = {
        {"setTimeout(() => { throw 'text thrown'; })", R"("value":"text thrown")",
         InputEventKind::jsError, "Uncaught text thrown"},
        {"setTimeout(() => { Promise.reject('rejected text'); })", R"("value":"rejected text")",
         InputEventKind::jsError, "Uncaught (in promise) rejected text"},
        {"console.log('a', undefined, 1)", R"({"type":"undefined"})", InputEventKind::consoleLog,
         "a undefined 1"},
        {"console.log('%o and %O', {a: 1, b: 'x'}, [1, 2, 3])",
         R"({"name":"b","type":"string","value":"x"})", InputEventKind::consoleLog,
         "{a: 1, b: 'x'} and Array(3) [1, 2, 3]"},
        {"console.assert(false, 'it broke', 3)", R"("type":"assert")", InputEventKind::consoleError,
         "Assertion failed: it broke 3"},
        {"setTimeout(() => { throw new Error('line one\\nline two\\nline three\\nline four'); })",
         R"(line four\n    at )", InputEventKind::jsError,
         "Error: line one\nline two\nline three\n    at "},
    };
    for (const auto &c : cases) {
        const qsizetype events = recorder.events().size();
        const qsizetype sent = tab->notifications().size();
        ASSERT_TRUE(tab->evaluate(c.script)) << c.script.toStdString();
        // The page's own navigation may still be reported after the script's
        // event is asked for: the script's is the first of its kind.
        const auto scriptsEvent = [&]() -> std::optional<InputEvent> {
            const auto recorded = recorder.events();
            for (qsizetype i = events; i < recorded.size(); ++i)
                if (recorded[i].kind == c.kind)
                    return recorded[i];
            return std::nullopt;
        };
        ASSERT_TRUE(waitFor([&] { return scriptsEvent().has_value(); }, browserLimit))
            << c.script.toStdString();
        ASSERT_TRUE(waitFor(
            [&] {
                for (qsizetype i = sent; i < tab->notifications().size(); ++i) {
                    const QString method = tab->notifications()[i].value("method").toString();
                    if (method == "Runtime.consoleAPICalled" || method == "Runtime.exceptionThrown")
                        return true;
                }
                return false;
            },
            browserLimit));
        QString raw;
        for (qsizetype i = sent; i < tab->notifications().size(); ++i)
            raw += QJsonDocument(tab->notifications()[i]).toJson(QJsonDocument::Compact);
        EXPECT_TRUE(raw.contains(c.sent)) << c.script.toStdString() << ": " << raw.toStdString();
        const InputEvent event = *scriptsEvent();
        EXPECT_TRUE(event.text.value_or(QString()).startsWith(c.text))
            << c.script.toStdString() << ": " << event.text.value_or(QString()).toStdString();
    }
}

TEST_F(ChromiumBridge, TheRecordedTabAnswersWhichElementIsUnderAScreenPoint)
{
    recorder.setWindowTitle("Bridge test page - Chromium");
    bridge->start();
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 1; }, browserLimit));
    const auto tab = attachedTab();
    ASSERT_TRUE(tab);
    // Not yet recorded: the tab's title does not match the window's.
    QFuture<std::optional<ElementHit>> early = bridge->resolveElement(5, 5);
    ASSERT_TRUE(waitFor([&] { return early.isFinished(); }));
    EXPECT_EQ(early.result(), std::nullopt);

    ASSERT_TRUE(navigate(*tab, "/page.html"));
    ASSERT_TRUE(waitFor([&] { return bridge->lastURL() == siteUrl("/page.html"); }, browserLimit));
    const auto origin =
        tab->evaluate("({x: window.screenX + window.outerWidth - window.innerWidth,"
                      "  y: window.screenY + window.outerHeight - window.innerHeight,"
                      "  save: (r => ({x: r.left + r.width / 2, y: r.top + r.height / 2}))("
                      "    document.querySelector('#save').getBoundingClientRect())})");
    ASSERT_TRUE(origin && origin->isObject());
    const double left = origin->toObject().value("x").toDouble();
    const double top = origin->toObject().value("y").toDouble();
    const QJsonObject save = origin->toObject().value("save").toObject();

    const struct
    {
        double x;
        double y;
        std::optional<ElementHit> hit;
    } cases[] = {
        {left + save.value("x").toDouble(), top + save.value("y").toDouble(),
         ElementHit{"#save", "button", "Save changes"}},
        // Above the page: the browser's own toolbar.
        {left + save.value("x").toDouble(), top - 5, std::nullopt},
    };
    for (const auto &c : cases) {
        QFuture<std::optional<ElementHit>> probe = bridge->resolveElement(c.x, c.y);
        ASSERT_TRUE(waitFor([&] { return probe.isFinished(); }, browserLimit));
        EXPECT_EQ(probe.result(), c.hit) << c.x << ',' << c.y;
    }
}

TEST_F(ChromiumBridge, ATabClosedAndAnotherOpenedIsFollowed)
{
    bridge->start();
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 1; }, browserLimit));
    const QString first = browser.pages().first().toObject().value("id").toString();

    const auto second = browser.openTab(QUrl(siteUrl("/next.html")));
    ASSERT_TRUE(second);
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 2; }, browserLimit));
    ASSERT_TRUE(browser.closeTab(first));
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 1; }, browserLimit));

    DevToolsPageClient tab(*browser.debuggerUrl(*second));
    ASSERT_TRUE(clickCaptureInstalled(tab));
    const qsizetype before = recorder.events().size();
    tab.evaluate("console.log('from the new tab')");
    ASSERT_TRUE(waitFor(
        [&] {
            return recorder
                .findEvent([](const InputEvent &e) { return e.text == "from the new tab"; })
                .has_value();
        },
        browserLimit));
    EXPECT_GT(recorder.events().size(), before);
}

TEST_F(ChromiumBridge, TheBrowserQuittingAndComingBackIsFollowed)
{
    bridge->start();
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 1; }, browserLimit));
    ASSERT_TRUE(browser.quit());
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 0; }, browserLimit));
    ASSERT_TRUE(browser.start());
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 1; }, browserLimit));

    const auto tab = attachedTab();
    ASSERT_TRUE(tab);
    tab->evaluate("console.log('after the restart')");
    EXPECT_TRUE(waitFor(
        [&] {
            return recorder
                .findEvent([](const InputEvent &e) { return e.text == "after the restart"; })
                .has_value();
        },
        browserLimit));
}

TEST_F(ChromiumBridge, TheTabListNamesTheBrowsersPages)
{
    ASSERT_TRUE(browser.openTab(QUrl(siteUrl("/page.html"))));
    ASSERT_TRUE(waitFor(
        [&] {
            const QList<BrowserTab> tabs = QCoro::waitFor(BrowserTabList::fetch(browser.port()));
            return std::any_of(tabs.cbegin(), tabs.cend(), [&](const BrowserTab &tab) {
                return tab.title == "Bridge test page" && tab.url == siteUrl("/page.html");
            });
        },
        browserLimit));
    // The blank tab the browser started with is listed by its address.
    const QList<BrowserTab> tabs = QCoro::waitFor(BrowserTabList::fetch(browser.port()));
    EXPECT_TRUE(std::any_of(tabs.cbegin(), tabs.cend(),
                            [](const BrowserTab &tab) { return tab.url == "about:blank"; }));
}

TEST_F(ChromiumBridge, NothingOfAnExcludedSitesPageOpenBeforeTheAttachIsKept)
{
    // The same server under another name is the excluded site.
    QUrl bank = site.baseUrl();
    bank.setHost("localhost");
    bank.setPath("/bank.html");
    recorder.setExcludedSites({"localhost"});
    const auto bankTab = browser.openTab(bank);
    ASSERT_TRUE(bankTab);
    DevToolsPageClient excluded(*browser.debuggerUrl(*bankTab));
    ASSERT_TRUE(waitFor([&] { return excluded.evaluate("window.rounds >= 1") == QJsonValue(true); },
                        browserLimit));

    bridge->start();
    ASSERT_TRUE(waitFor([&] { return recorder.connections() == 2; }, browserLimit));
    ASSERT_TRUE(clickCaptureInstalled(excluded));
    // Live, no navigation: another round and a click.
    excluded.evaluate("window.round()");
    ASSERT_TRUE(waitFor([&] { return excluded.evaluate("window.rounds >= 2") == QJsonValue(true); },
                        browserLimit));
    ASSERT_TRUE(excluded.clickElement("#password"));

    // The other tab's line comes after all of that, on the same bridge.
    const auto tab = attachedTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(navigate(*tab, "/page.html"));
    tab->evaluate("console.log('from the other site')");
    ASSERT_TRUE(waitFor(
        [&] {
            return recorder
                .findEvent([](const InputEvent &e) { return e.text == "from the other site"; })
                .has_value();
        },
        browserLimit));

    QList<InputEvent> everything = recorder.events() + recorder.earlierEvents();
    for (const InputEvent &event : everything) {
        const QString json = QString::fromUtf8(QJsonDocument(event.toJson()).toJson());
        EXPECT_FALSE(json.contains("localhost") || json.contains("bank") || json.contains("4111") ||
                     json.contains("Hunter2") || json.contains("account"))
            << json.toStdString();
    }
    EXPECT_TRUE(recorder.bodies().isEmpty());
    EXPECT_TRUE(recorder.clicks().isEmpty());
}
