#include "browser/FakePageSockets.h"
#include "support/LogCapture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

const QStringList attachSequence{
    "Page.getFrameTree",
    "Runtime.enable",
    "Network.enable",
    "Page.enable",
    "Log.enable",
    "Runtime.addBinding",
    "Page.addScriptToEvaluateOnNewDocument",
    "Runtime.evaluate",
};

QStringList methods(const QList<FakePageSockets::Command> &commands)
{
    QStringList names;
    for (const auto &command : commands)
        names.append(command.method);
    return names;
}

QJsonObject consoleLog(const QString &text)
{
    return {{"type", "log"},
            {"args", QJsonArray{QJsonObject{{"type", "string"}, {"value", text}}}}};
}

} // namespace

TEST(CDPDispatcherTargets, AttachesEachListedPageWithTheAttachSequence)
{
    DispatcherHarness harness;
    harness.listPages({{"A", "Shop", "https://shop.test/"}, {"B", "Docs", "https://docs.test/"}});

    ASSERT_EQ(harness.sockets.opened.size(), 2);
    EXPECT_EQ(harness.sockets.opened[0].second, QUrl(DispatcherHarness::debuggerUrl("A")));
    const qsizetype steps = attachSequence.size();
    EXPECT_EQ(methods(harness.sockets.commands).mid(0, steps), attachSequence);
    EXPECT_EQ(methods(harness.sockets.commands).mid(steps), attachSequence);
    for (int i = 0; i < harness.sockets.commands.size(); ++i)
        EXPECT_EQ(harness.sockets.commands[i].id, i + 1);
    // The browser keeps only small response bodies for the bridge.
    EXPECT_EQ(harness.sockets.commands[2].params.value("maxResourceBufferSize"),
              CDPDispatcher::responseBufferLimit);
    // The binding's name is the dispatcher's own, and the capture script
    // calls it by that name.
    const QString binding = harness.dispatcher.clickBinding();
    EXPECT_EQ(harness.sockets.commands[5].params.value("name"), binding);
    EXPECT_TRUE(harness.sockets.commands[6].params.value("source").toString().contains(
        '"' + binding + '"'));
    EXPECT_EQ(harness.sockets.commands[6].params.value("source"),
              harness.sockets.commands[7].params.value("expression"));
    EXPECT_EQ(harness.connectionCounts, QList<int>{2});

    // A page already attached is not attached again; the count is reported
    // at every listing.
    harness.listPages({{"A", "Shop", "https://shop.test/"}, {"B", "Docs", "https://docs.test/"}});
    EXPECT_EQ(harness.sockets.opened.size(), 2);
    EXPECT_EQ(harness.connectionCounts, (QList<int>{2, 2}));
}

TEST(CDPDispatcherTargets, AttachesOnlyPagesWhoseDebuggerUrlIsTheLoopbackEndpoint)
{
    const struct
    {
        QJsonValue type;
        QJsonValue debuggerUrl;
        bool attached;
    } cases[] = {
        {"page", "ws://127.0.0.1:9222/devtools/page/X", true},
        {"service_worker", "ws://127.0.0.1:9222/devtools/page/X", false},
        {"iframe", "ws://127.0.0.1:9222/devtools/page/X", false},
        {"page", QJsonValue(), false},
        {"page", 7, false},
        {"page", "not a url at all %%", false},
        {"page", "wss://127.0.0.1:9222/devtools/page/X", false},
        {"page", "ws://evil.test:9222/devtools/page/X", false},
        {"page", "ws://127.0.0.1:9333/devtools/page/X", false},
        {"page", "ws://127.0.0.1/devtools/page/X", false},
        {"page", "http://127.0.0.1:9222/devtools/page/X", false},
    };
    for (const auto &c : cases) {
        LogCapture log;
        DispatcherHarness harness;
        QJsonObject page{{"type", c.type}, {"id", "X"}};
        if (!c.debuggerUrl.isUndefined())
            page.insert("webSocketDebuggerUrl", c.debuggerUrl);
        harness.dispatcher.handleListing({page});
        harness.dispatcher.handleListing({page});
        EXPECT_EQ(harness.sockets.opened.size(), c.attached ? 1 : 0)
            << c.debuggerUrl.toString().toStdString();
        const bool refused = c.type == "page" && c.debuggerUrl.isString() && !c.attached;
        const auto refusals =
            std::count_if(log.entries().cbegin(), log.entries().cend(), [](const auto &entry) {
                return entry.message.startsWith("CDP ignores tab");
            });
        // Logged once, not at every listing.
        EXPECT_EQ(refusals, refused ? 1 : 0) << c.debuggerUrl.toString().toStdString();
    }
}

TEST(CDPDispatcherTargets, IgnoresAListingThatIsNotAllObjects)
{
    DispatcherHarness harness;
    harness.listPages({{"A", "Shop", "https://shop.test/"}});
    harness.dispatcher.handleListing({QJsonObject{{"type", "page"}, {"id", "B"}}, 3});
    EXPECT_TRUE(harness.sockets.closed.isEmpty());
    EXPECT_EQ(harness.connectionCounts, QList<int>{1});
}

TEST(CDPDispatcherTargets, ClosesPagesThatLeaveTheListingAndAttachesNewOnes)
{
    DispatcherHarness harness;
    harness.listPages({{"A", "Shop", "https://shop.test/"}});
    // The browser restarted: the same page under a new id.
    harness.listPages({{"A2", "Shop", "https://shop.test/"}});
    EXPECT_EQ(harness.sockets.closed, QStringList{"A"});
    ASSERT_EQ(harness.sockets.opened.size(), 2);
    EXPECT_EQ(harness.sockets.opened[1].first, "A2");
    EXPECT_EQ(harness.connectionCounts, (QList<int>{1, 1}));
}

TEST(CDPDispatcherTargets, ASocketFailureReportsAtOnceAndTheNextListingAttachesAgain)
{
    DispatcherHarness harness;
    harness.listPages({{"A", "Shop", "https://shop.test/"}, {"B", "Docs", "https://docs.test/"}});
    harness.dispatcher.handleSocketFailure("A");
    harness.dispatcher.handleSocketFailure("A");
    EXPECT_EQ(harness.connectionCounts, (QList<int>{2, 1}));

    harness.listPages({{"A", "Shop", "https://shop.test/"}, {"B", "Docs", "https://docs.test/"}});
    EXPECT_EQ(harness.connectionCounts, (QList<int>{2, 1, 2}));
    ASSERT_EQ(harness.sockets.opened.size(), 3);
    EXPECT_EQ(harness.sockets.opened[2].first, "A");
    EXPECT_EQ(methods(harness.sockets.commands).mid(2 * attachSequence.size()), attachSequence);
    EXPECT_EQ(harness.sockets.commands.last().id, 3 * attachSequence.size());
}

TEST(CDPDispatcherTargets, StopForgetsEverythingButCommandIdsKeepGrowing)
{
    DispatcherHarness harness;
    harness.listPages({{"A", "Shop", "https://shop.test/"}});
    harness.notify("Page.frameNavigated", {{"frame", QJsonObject{{"url", "https://shop.test/"}}}});
    ASSERT_TRUE(harness.dispatcher.lastURL());

    harness.dispatcher.stop();
    EXPECT_EQ(harness.sockets.closed, QStringList{"A"});
    EXPECT_EQ(harness.connectionCounts.last(), 0);
    EXPECT_EQ(harness.dispatcher.lastURL(), std::nullopt);
    // Not running: a listing is ignored.
    harness.listPages({{"A", "Shop", "https://shop.test/"}});
    EXPECT_EQ(harness.sockets.opened.size(), 1);

    harness.dispatcher.start();
    harness.listPages({{"A", "Shop", "https://shop.test/"}});
    EXPECT_EQ(harness.sockets.opened.size(), 2);
    EXPECT_EQ(harness.sockets.commands.last().id, 2 * attachSequence.size());

    // Stopping an idle bridge still reports no connections.
    DispatcherHarness idle;
    idle.dispatcher.stop();
    idle.dispatcher.stop();
    EXPECT_EQ(idle.connectionCounts, (QList<int>{0, 0}));
}

TEST(CDPDispatcherTargets, TheRecordedTabIsTheLongestTitleInTheWindowTitle)
{
    using Titles = QList<std::pair<QString, QString>>;
    const struct
    {
        std::optional<QString> window;
        Titles titles;
        std::optional<QString> match;
    } cases[] = {
        {"Checkout - Shop - Browser",
         {{"1", "Shop"}, {"2", "Checkout - Shop"}, {"3", "Docs"}},
         "2"},
        {"  checkout - SHOP - browser\t", {{"1", " Shop "}, {"2", "CHECKOUT - shop\t"}}, "2"},
        // Equal lengths: the first listed wins, whichever it is.
        {"Inbox - Mail", {{"1", "Inbox"}, {"2", "inbox"}}, "1"},
        {"Inbox - Mail", {{"2", "inbox"}, {"1", "Inbox"}}, "2"},
        {"A - B", {{"1", "A"}, {"2", "B"}}, std::nullopt},
        {"Docs", {{"1", "Shop"}}, std::nullopt},
        {"S", {{"1", "S"}}, std::nullopt},
        {" \tS ", {{"1", "S"}}, std::nullopt},
        {std::nullopt, {{"1", "Shop"}}, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CDPDispatcher::matchTarget(c.window, c.titles), c.match)
            << c.window.value_or("<none>").toStdString();
    }
}

TEST(CDPDispatcherTargets, OnlyTheRecordedTabReportsWhenTheWindowTitleIsUsable)
{
    const struct
    {
        std::optional<QString> window;
        QStringList reporting;
    } cases[] = {
        {std::nullopt, {"A", "B"}},
        {"S", {"A", "B"}},
        {"Docs - Browser", {"B"}},
        {"Mail - Browser", {}},
    };
    for (const auto &c : cases) {
        DispatcherHarness harness;
        harness.windowTitle = c.window;
        harness.listPages(
            {{"A", "Shop", "https://shop.test/"}, {"B", "Docs", "https://docs.test/"}});
        harness.notify("Runtime.consoleAPICalled", consoleLog("from A"), "A");
        harness.notify("Runtime.consoleAPICalled", consoleLog("from B"), "B");
        QStringList reporting;
        for (const InputEvent &event : std::as_const(harness.events))
            reporting.append(event.text->mid(5));
        EXPECT_EQ(reporting, c.reporting) << c.window.value_or("<none>").toStdString();
    }
}

TEST(CDPDispatcherTargets, TheRecordedTabsUrlIsKeptScrubbedAfterItStopsMatching)
{
    DispatcherHarness harness;
    harness.windowTitle = "Shop - Browser";
    harness.listPages(
        {{"A", "Shop", "https://shop.test/cb?code=123456"}, {"B", "Docs", "https://docs.test/"}});
    EXPECT_EQ(harness.dispatcher.lastURL(), "https://shop.test/cb?code=«redacted»");

    harness.windowTitle = "Mail - Browser";
    harness.listPages(
        {{"A", "Shop", "https://shop.test/next"}, {"B", "Docs", "https://docs.test/"}});
    EXPECT_EQ(harness.dispatcher.lastURL(), "https://shop.test/cb?code=«redacted»");

    // A background tab's navigation still updates its URL, which becomes the
    // recorded URL once that tab is recorded.
    harness.notify("Page.frameNavigated", {{"frame", QJsonObject{{"url", "https://docs.test/b"}}}},
                   "B");
    EXPECT_TRUE(harness.events.isEmpty());
    harness.windowTitle = "Docs - Browser";
    harness.dispatcher.handleListing(
        {QJsonObject{{"type", "page"},
                     {"id", "B"},
                     {"title", "Docs"},
                     {"webSocketDebuggerUrl", DispatcherHarness::debuggerUrl("B")}}});
    EXPECT_EQ(harness.dispatcher.lastURL(), "https://docs.test/b");
}
