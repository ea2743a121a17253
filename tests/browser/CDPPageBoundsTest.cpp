#include "browser/FakePageSockets.h"
#include "model/SensitiveText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

QJsonObject consoleCall(const QString &type, const QString &text,
                        const QJsonValue &timestamp = QJsonValue::Undefined)
{
    QJsonObject params{{"type", type},
                       {"args", QJsonArray{QJsonObject{{"type", "string"}, {"value", text}}}}};
    if (!timestamp.isUndefined())
        params.insert("timestamp", timestamp);
    return params;
}

QJsonObject exception(const QString &description,
                      const QJsonValue &timestamp = QJsonValue::Undefined)
{
    QJsonObject params{{"exceptionDetails",
                        QJsonObject{{"text", "Uncaught"},
                                    {"exception", QJsonObject{{"description", description}}}}}};
    if (!timestamp.isUndefined())
        params.insert("timestamp", timestamp);
    return params;
}

QJsonObject logEntry(const QString &text, const QJsonValue &timestamp = QJsonValue::Undefined)
{
    QJsonObject entry{{"level", "error"}, {"text", text}};
    if (!timestamp.isUndefined())
        entry.insert("timestamp", timestamp);
    return {{"entry", entry}};
}

// A script request that failed with a body to ask for.
void failedFetch(DispatcherHarness &harness, const QString &id, const QString &url,
                 const QString &postData = {})
{
    QJsonObject request{{"url", url}, {"method", "POST"}};
    if (!postData.isEmpty())
        request.insert("postData", postData);
    harness.notify("Network.requestWillBeSent", {{"requestId", id}, {"request", request}});
    harness.notify("Network.responseReceived",
                   {{"requestId", id},
                    {"type", "Fetch"},
                    {"response", QJsonObject{{"status", 500}, {"url", url}}}});
    harness.notify("Network.loadingFinished", {{"requestId", id}, {"encodedDataLength", 20}});
}

QString clickPayload(int number)
{
    return QStringLiteral(R"({"selector":"#b%1","tag":"button","text":"B%1"})").arg(number);
}

// The records that say how much a page's second dropped.
QStringList droppedRecords(const QList<InputEvent> &events)
{
    QStringList records;
    for (const InputEvent &event : events) {
        if (event.text && event.text->contains("were not kept"))
            records.append(*event.text);
    }
    return records;
}

} // namespace

TEST(CDPPageBounds, AFloodingPageKeepsTheFirstTheNewestAndACountOfTheRest)
{
    // Fewer requests wait for their bodies than the bookkeeping holds.
    constexpr int bodiesSent = int(CDPDispatcher::emittedLimit) - 50;
    const struct
    {
        const char *label;
        PageBudget::Stream stream;
        std::function<void(DispatcherHarness &, int)> send;
        // What the harness kept, in the order kept.
        std::function<QStringList(const DispatcherHarness &)> kept;
        QString first;
        QString newest;
        std::function<void(DispatcherHarness &)> prepare = {};
        int sent = 5'000;
    } cases[] = {
        {"console lines", PageBudget::Stream::console,
         [](DispatcherHarness &h, int i) {
             h.notify("Runtime.consoleAPICalled", consoleCall("log", "line " + QString::number(i)));
         },
         [](const DispatcherHarness &h) {
             QStringList texts;
             for (const InputEvent &e : h.events) {
                 if (e.kind == InputEventKind::consoleLog && e.text->startsWith("line "))
                     texts.append(*e.text);
             }
             return texts;
         },
         "line 0", "line 4999"},
        {"exceptions", PageBudget::Stream::errors,
         [](DispatcherHarness &h, int i) {
             h.notify("Runtime.exceptionThrown", exception("Error: " + QString::number(i)));
         },
         [](const DispatcherHarness &h) {
             QStringList texts;
             for (const InputEvent &e : h.events) {
                 if (e.kind == InputEventKind::jsError)
                     texts.append(*e.text);
             }
             return texts;
         },
         "Error: 0", "Error: 4999"},
        {"failed requests", PageBudget::Stream::requests,
         [](DispatcherHarness &h, int i) {
             h.notify("Network.loadingFailed",
                      {{"requestId", QString::number(i)}, {"errorText", QString::number(i)}});
         },
         [](const DispatcherHarness &h) {
             QStringList texts;
             for (const InputEvent &e : h.events) {
                 if (e.kind == InputEventKind::networkError)
                     texts.append(*e.text);
             }
             return texts;
         },
         "0", "4999"},
        {"bodies asked for", PageBudget::Stream::bodies,
         [](DispatcherHarness &h, int i) {
             h.notify("Network.loadingFinished", {{"requestId", QString::number(i)}});
         },
         [](const DispatcherHarness &h) {
             QStringList ids;
             for (const auto &command : h.sockets.commandsOf("Network.getResponseBody"))
                 ids.append(command.params.value("requestId").toString());
             return ids;
         },
         "0", QString::number(bodiesSent - 1),
         // The requests' own events came a second apart, within their
         // stream's bound.
         [](DispatcherHarness &h) {
             for (int i = 0; i < bodiesSent; ++i) {
                 h.notify("Network.responseReceived",
                          {{"requestId", QString::number(i)},
                           {"type", "XHR"},
                           {"response", QJsonObject{{"status", 200}, {"url", "https://a.test/"}}}});
                 h.clock.advance(PageBudget::window);
             }
             h.dispatcher.settleBudgets();
             h.events.clear();
         },
         bodiesSent},
        {"click reports", PageBudget::Stream::clicks,
         [](DispatcherHarness &h, int i) {
             h.notify("Runtime.bindingCalled",
                      {{"name", h.dispatcher.clickBinding()}, {"payload", clickPayload(i)}});
         },
         [](const DispatcherHarness &h) {
             QStringList selectors;
             for (const DomClick &click : h.clicks)
                 selectors.append(*click.element.selector);
             return selectors;
         },
         "#b0", "#b4999"},
    };
    for (const auto &c : cases) {
        DispatcherHarness harness;
        harness.listPages({{"A", "Shop", "https://shop.test/"}});
        if (c.prepare)
            c.prepare(harness);
        for (int i = 0; i < c.sent; ++i)
            c.send(harness, i);
        const qsizetype limit = PageBudget::perSecond[qsizetype(c.stream)];
        QStringList kept = c.kept(harness);
        ASSERT_EQ(kept.size(), limit) << c.label;
        EXPECT_EQ(kept.first(), c.first) << c.label;
        EXPECT_TRUE(droppedRecords(harness.events).isEmpty()) << c.label;

        // The second is over: its newest is kept and what it dropped is
        // counted once.
        harness.clock.advance(PageBudget::window);
        harness.dispatcher.settleBudgets();
        kept = c.kept(harness);
        ASSERT_EQ(kept.size(), limit + 1) << c.label;
        EXPECT_EQ(kept.last(), c.newest) << c.label;
        EXPECT_EQ(droppedRecords(harness.events),
                  QStringList{QStringLiteral("%1 more %2 of this page in one second were not kept")
                                  .arg(c.sent - limit - 1)
                                  .arg(PageBudget::streamName(c.stream))})
            << c.label;
        EXPECT_LE(harness.events.size(), CDPDispatcher::eventsPerPageSecond) << c.label;
        for (const InputEvent &event : harness.events) {
            EXPECT_LE(QJsonDocument(event.toJson()).toJson(QJsonDocument::Compact).size(),
                      CDPDispatcher::eventJsonLimit)
                << c.label;
        }
    }
}

TEST(CDPPageBounds, EachPageHasItsOwnBudget)
{
    DispatcherHarness harness;
    harness.listPages({{"A", "Shop", "https://shop.test/"}, {"B", "Docs", "https://docs.test/"}});
    const int limit = PageBudget::perSecond[0];
    for (int i = 0; i < limit * 3; ++i)
        harness.notify("Runtime.consoleAPICalled", consoleCall("log", "A"), "A");
    harness.notify("Runtime.consoleAPICalled", consoleCall("log", "B"), "B");
    EXPECT_EQ(harness.events.size(), limit + 1);
    EXPECT_EQ(harness.events.last().text, "B");
    // A page that leaves the listing leaves its held newest and count behind
    // at once.
    harness.listPages({{"B", "Docs", "https://docs.test/"}});
    EXPECT_EQ(droppedRecords(harness.events).size(), 1);
    EXPECT_EQ(harness.events.size(), limit + 3);
}

TEST(CDPPageBounds, TextsAreCutBeforeTheyAreScrubbedAndASecretAcrossTheCutIsStillMasked)
{
    const int textLimit = int(CDPDispatcher::eventTextLimit);
    const int urlLimit = int(CDPDispatcher::eventURLLimit);
    const int requestLimit = int(CDPDispatcher::requestBodyLimit);
    const int responseLimit = int(CDPDispatcher::responseBodyLimit);
    // A text whose secret starts before the cut and ends after it, and a
    // long rest that only costs when it is scrubbed.
    const auto straddling = [](int limit, qsizetype rest) {
        return QString(limit - 20, u'a') + R"( password: "hunter2-hunter2-hunter2" )" +
               QString(rest, u'z');
    };
    const auto straddlingURL = [](qsizetype rest) {
        return "https://api.test/?" + QString(CDPDispatcher::eventURLLimit - 40, u'q') +
               "&token=abcdef-ghijkl-mnopqr&" + QString(rest, u'q');
    };
    const qsizetype huge = 8 << 20;
    const struct
    {
        const char *label;
        std::function<std::optional<QString>(DispatcherHarness &, qsizetype rest)> keep;
        int limit;
        // The whole text with a short rest, for the kept one to match once
        // scrubbed and cut.
        QString whole;
    } cases[] = {
        {"console line",
         [&](DispatcherHarness &h, qsizetype rest) {
             h.notify("Runtime.consoleAPICalled", consoleCall("log", straddling(textLimit, rest)));
             return h.events.value(0).text;
         },
         textLimit, straddling(textLimit, 1000)},
        {"exception",
         [&](DispatcherHarness &h, qsizetype rest) {
             h.notify("Runtime.exceptionThrown", exception(straddling(textLimit, rest)));
             return h.events.value(0).text;
         },
         textLimit, straddling(textLimit, 1000)},
        {"log entry",
         [&](DispatcherHarness &h, qsizetype rest) {
             h.notify("Log.entryAdded", logEntry(straddling(textLimit, rest)));
             return h.events.value(0).text;
         },
         textLimit, straddling(textLimit, 1000)},
        {"request address",
         [&](DispatcherHarness &h, qsizetype rest) {
             failedFetch(h, "1", straddlingURL(rest));
             return h.events.value(0).url;
         },
         urlLimit, straddlingURL(1000)},
        {"request body",
         [&](DispatcherHarness &h, qsizetype rest) {
             failedFetch(h, "1", "https://api.test/", straddling(requestLimit, rest));
             return h.events.value(0).requestBody;
         },
         requestLimit, straddling(requestLimit, 1000)},
        {"response body",
         [&](DispatcherHarness &h, qsizetype rest) {
             failedFetch(h, "1", "https://api.test/");
             const auto commands = h.sockets.commandsOf("Network.getResponseBody");
             if (commands.isEmpty())
                 return std::optional<QString>();
             h.answer(commands[0].id, {{"body", straddling(responseLimit, rest)}});
             return std::optional(h.bodies.value(0).second);
         },
         responseLimit, straddling(responseLimit, 1000)},
    };
    for (const auto &c : cases) {
        DispatcherHarness harness;
        harness.listPages({{"A", "Shop", "https://shop.test/"}});
        const std::optional<QString> kept = c.keep(harness, huge);
        ASSERT_TRUE(kept) << c.label;
        // What scrubbing the whole text, then cutting it, keeps.
        EXPECT_EQ(*kept, SensitiveText::scrub(c.whole).left(c.limit)) << c.label;
        EXPECT_FALSE(kept->contains("hunter2") || kept->contains("abcdef")) << c.label;
    }
}

TEST(CDPPageBounds, ALargeResponseBodyIsNeitherKeptByTheBrowserNorAskedFor)
{
    DispatcherHarness harness;
    harness.listPages({{"A", "Shop", "https://shop.test/"}});
    harness.notify("Network.responseReceived",
                   {{"requestId", "big"},
                    {"type", "Fetch"},
                    {"response", QJsonObject{{"status", 500}, {"url", "https://a.test/"}}}});
    harness.notify("Network.loadingFinished",
                   {{"requestId", "big"}, {"encodedDataLength", 200 << 20}});
    ASSERT_EQ(harness.events.size(), 1);
    EXPECT_EQ(harness.events[0].status, 500);
    EXPECT_TRUE(harness.sockets.commandsOf("Network.getResponseBody").isEmpty());
}

TEST(CDPPageBounds, WhatATabHadBeforeTheAttachKeepsItsTimeAndIsNoNews)
{
    // Seconds before the attach at which the tab's past happened; none for
    // a message the browser replays without a time.
    using Past = std::optional<double>;
    const struct
    {
        const char *label;
        QList<Past> past;
        bool newErrorAfter;
    } cases[] = {
        {"fresh tab", {}, true},
        {"tab with old errors", {30.0, 12.5, std::nullopt}, false},
        {"old errors, then a new one", {30.0, 4.0}, true},
    };
    for (const auto &c : cases) {
        DispatcherHarness harness;
        const double attachedAt = harness.clock.hostTime();
        const double epochNow = double(harness.clock.now().toMSecsSinceEpoch());
        harness.listPages({{"A", "Shop", "https://shop.test/"}}, true);
        // Each kind the browser replays, in turn.
        for (qsizetype i = 0; i < c.past.size(); ++i) {
            const QJsonValue stamp =
                c.past[i] ? QJsonValue(epochNow - *c.past[i] * 1000) : QJsonValue::Undefined;
            const QString text = "old " + QString::number(i);
            if (i % 3 == 0)
                harness.notify("Runtime.consoleAPICalled", consoleCall("error", text, stamp));
            else if (i % 3 == 1)
                harness.notify("Runtime.exceptionThrown", exception(text, stamp));
            else
                harness.notify("Log.entryAdded", logEntry(text, stamp));
        }
        harness.clock.advance(0.2);
        harness.endReplay("A");
        harness.clock.advance(6);
        if (c.newErrorAfter)
            harness.notify("Runtime.consoleAPICalled", consoleCall("error", "new"));

        ASSERT_EQ(harness.earlierEvents.size(), c.past.size()) << c.label;
        for (qsizetype i = 0; i < c.past.size(); ++i) {
            const InputEvent &earlier = harness.earlierEvents[i];
            EXPECT_TRUE(earlier.text->startsWith("old ")) << c.label;
            const double expected = c.past[i] ? attachedAt - *c.past[i] : attachedAt - 0.001;
            EXPECT_NEAR(earlier.time, expected, 0.01) << c.label << ' ' << i;
        }
        ASSERT_EQ(harness.events.size(), c.newErrorAfter ? 1 : 0) << c.label;
        if (c.newErrorAfter) {
            EXPECT_EQ(harness.events[0].text, "new") << c.label;
            EXPECT_DOUBLE_EQ(harness.events[0].time, attachedAt + 6.2) << c.label;
        }
    }
}

TEST(CDPPageBounds, APageAttachedAgainReplaysOnlyWhatWasNotHadBefore)
{
    DispatcherHarness harness;
    const double epochStart = double(harness.clock.now().toMSecsSinceEpoch());
    const auto pageTime = [&](double seconds) { return QJsonValue(epochStart + seconds * 1000); };
    harness.listPages({{"A", "Shop", "https://shop.test/"}}, true);
    harness.notify("Runtime.exceptionThrown", exception("old", pageTime(-30)));
    harness.endReplay("A");
    harness.clock.advance(1);
    harness.notify("Runtime.consoleAPICalled", consoleCall("error", "live", pageTime(1)));
    harness.clock.advance(1);
    harness.dispatcher.handleSocketFailure("A");
    harness.clock.advance(2);
    // Attached again: the page replays its whole past, with what it sent
    // while it was not attached.
    harness.listPages({{"A", "Shop", "https://shop.test/"}}, true);
    harness.notify("Runtime.exceptionThrown", exception("old", pageTime(-30)));
    harness.notify("Runtime.consoleAPICalled", consoleCall("error", "live", pageTime(1)));
    harness.notify("Log.entryAdded", logEntry("while away", pageTime(3)));
    harness.notify("Runtime.consoleAPICalled", consoleCall("error", "without a time"));
    harness.endReplay("A");
    harness.notify("Runtime.consoleAPICalled", consoleCall("error", "new", pageTime(5)));

    QStringList earlier;
    for (const InputEvent &event : harness.earlierEvents)
        earlier.append(event.text.value_or(QString()));
    EXPECT_EQ(earlier, QStringList({"old", "while away", "without a time"}));
    QStringList live;
    for (const InputEvent &event : harness.events)
        live.append(event.text.value_or(QString()));
    EXPECT_EQ(live, QStringList({"live", "new"}));
}

TEST(CDPPageBounds, NothingOfAnExcludedSitesPageIsKept)
{
    const struct
    {
        const char *label;
        QString listedURL;
        // The main frame's address as the page itself answers it.
        std::optional<QString> frameURL;
        bool excluded;
    } cases[] = {
        {"known from the listing", "https://www.bank.test/account", std::nullopt, true},
        {"known from the frame tree", "about:blank", "https://bank.test/login", true},
        {"another site", "https://shop.test/", "https://shop.test/", false},
    };
    for (const auto &c : cases) {
        DispatcherHarness harness;
        harness.excludedSites = {"bank.test"};
        harness.listPages({{"A", "Account", c.listedURL}}, true);
        if (c.frameURL) {
            const auto tree = harness.sockets.commandsOf("Page.getFrameTree");
            ASSERT_EQ(tree.size(), 1) << c.label;
            harness.answer(tree[0].id,
                           {{"frameTree", QJsonObject{{"frame", QJsonObject{
                                                                    {"id", "main"},
                                                                    {"url", *c.frameURL},
                                                                }}}}});
        }
        // The page's past, then what it does live.
        harness.notify("Runtime.consoleAPICalled",
                       consoleCall("error", "login error for password x", 1.0));
        harness.endReplay("A");
        harness.notify("Runtime.consoleAPICalled", consoleCall("log", "hello"));
        harness.notify("Runtime.exceptionThrown", exception("Error: thrown"));
        harness.notify("Log.entryAdded", logEntry("Failed to load resource"));
        failedFetch(harness, "1", "https://cdn.test/x.json", "card=4111");
        harness.notify("Runtime.bindingCalled",
                       {{"name", harness.dispatcher.clickBinding()}, {"payload", clickPayload(1)}});
        harness.clock.advance(5);
        harness.dispatcher.settleBudgets();

        if (c.excluded) {
            EXPECT_TRUE(harness.events.isEmpty()) << c.label;
            EXPECT_TRUE(harness.earlierEvents.isEmpty()) << c.label;
            EXPECT_TRUE(harness.clicks.isEmpty()) << c.label;
            EXPECT_TRUE(harness.sockets.commandsOf("Network.getResponseBody").isEmpty()) << c.label;
        } else {
            EXPECT_EQ(harness.events.size(), 4) << c.label;
            EXPECT_EQ(harness.earlierEvents.size(), 1) << c.label;
            EXPECT_EQ(harness.clicks.size(), 1) << c.label;
        }
    }
}
