#include "browser/BridgeRecorder.h"
#include "browser/CDPBridge.h"
#include "browser/FakeDevToolsEndpoint.h"
#include "support/QtTextPrinting.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

CDPBridge::Options quickOptions(quint16 port)
{
    CDPBridge::Options options;
    options.port = port;
    options.pollIntervalMs = 100;
    options.probeTimeoutMs = 200;
    return options;
}

QJsonObject consoleCall(const QString &text)
{
    return {{"method", "Runtime.consoleAPICalled"},
            {"params",
             QJsonObject{{"type", "log"},
                         {"args", QJsonArray{QJsonObject{{"type", "string"}, {"value", text}}}}}}};
}

} // namespace

TEST(CDPBridgeEndpoint, AttachesListedPagesAndTurnsTheirMessagesIntoEvents)
{
    FakeDevToolsEndpoint endpoint;
    endpoint.setVersion(R"({"Browser":"Chromium/120.0"})");
    endpoint.setListing(QJsonArray{endpoint.page("A", "Shop", "https://shop.test/"),
                                   QJsonObject{{"type", "service_worker"}, {"id", "W"}}});
    BridgeRecorder received;
    CDPBridge bridge(quickOptions(endpoint.port()));
    bridge.setHooks(received.hooks());
    bridge.start();

    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == 7; }));
    EXPECT_TRUE(waitFor([&] { return received.connections() == 1; }));
    QStringList methods;
    int expectedId = 1;
    for (const QJsonObject &command : endpoint.commands("A")) {
        methods.append(command.value("method").toString());
        EXPECT_EQ(command.value("id"), expectedId++);
        EXPECT_TRUE(command.value("params").isObject());
    }
    EXPECT_EQ(methods.first(), "Runtime.enable");
    EXPECT_EQ(methods.last(), "Runtime.evaluate");
    EXPECT_TRUE(waitFor([&] { return bridge.browserVersion() == "Chromium/120.0"; }));

    endpoint.sendToPage("A", consoleCall("hello"));
    endpoint.sendToPage(
        "A", {{"method", "Network.responseReceived"},
              {"params", QJsonObject{{"requestId", "1"},
                                     {"type", "Fetch"},
                                     {"response", QJsonObject{{"url", "https://shop.test/api"},
                                                              {"status", 200}}}}}});
    endpoint.sendToPage(
        "A", {{"method", "Network.loadingFinished"}, {"params", QJsonObject{{"requestId", "1"}}}});
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == 8; }));
    const QJsonObject bodyCommand = endpoint.commands("A").last();
    EXPECT_EQ(bodyCommand.value("method"), "Network.getResponseBody");
    endpoint.sendToPage(
        "A", {{"id", bodyCommand.value("id")}, {"result", QJsonObject{{"body", "{\"ok\":true}"}}}});
    ASSERT_TRUE(waitFor([&] { return received.bodies().size() == 1; }));
    const QList<InputEvent> events = received.events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].text, "hello");
    EXPECT_EQ(received.bodies()[0].first, events[1].id);
    EXPECT_EQ(received.bodies()[0].second, "{\"ok\":true}");
    // The hooks run on the bridge's own thread.
    EXPECT_EQ(received.hookThreads(), (QStringList{"tollix-cdp", "tollix-cdp"}));
}

TEST(CDPBridgeEndpoint, ClosesAPageThatLeftTheListingAsGoingAway)
{
    FakeDevToolsEndpoint endpoint;
    endpoint.setListing(QJsonArray{endpoint.page("A", "Shop", "https://shop.test/")});
    BridgeRecorder received;
    CDPBridge bridge(quickOptions(endpoint.port()));
    bridge.setHooks(received.hooks());
    bridge.start();
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == 7; }));

    endpoint.setListing(QJsonArray{endpoint.page("B", "Docs", "https://docs.test/")});
    ASSERT_TRUE(waitFor([&] { return endpoint.connectedPages() == QStringList{"B"}; }));
    EXPECT_EQ(endpoint.closeCodes(), QList<int>{1001});
    EXPECT_TRUE(waitFor([&] { return received.connections() == 1; }));
}

TEST(CDPBridgeEndpoint, ADroppedPageIsReportedAndAttachedAgain)
{
    FakeDevToolsEndpoint endpoint;
    endpoint.setListing(QJsonArray{endpoint.page("A", "Shop", "https://shop.test/")});
    BridgeRecorder received;
    CDPBridge bridge(quickOptions(endpoint.port()));
    bridge.setHooks(received.hooks());
    bridge.start();
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == 7; }));
    ASSERT_TRUE(waitFor([&] { return received.connections() == 1; }));
    const qsizetype countsBefore = received.connectionHistory().size();

    endpoint.dropPage("A");
    // The next listing attaches the page again, with new command ids.
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == 14; }));
    EXPECT_EQ(endpoint.commands("A").last().value("id"), 14);
    ASSERT_TRUE(waitFor([&] { return received.connections() == 1; }));
    // The drop was reported at once, before the page came back.
    const QList<int> counts = received.connectionHistory().mid(countsBefore);
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.first(), 0);
}

TEST(CDPBridgeEndpoint, AnEndpointAnsweringNonsenseChangesNothing)
{
    for (const QByteArray &listing : {QByteArray("not json"), QByteArray(R"({"pages":[]})"),
                                      QByteArray(R"([{"type":"page"}, 3])")}) {
        FakeDevToolsEndpoint endpoint;
        endpoint.setListing(QJsonArray{endpoint.page("A", "Shop", "https://shop.test/")});
        endpoint.setVersion(R"({"Browser":"Chromium/1"})");
        BridgeRecorder received;
        CDPBridge bridge(quickOptions(endpoint.port()));
        bridge.setHooks(received.hooks());
        bridge.start();
        ASSERT_TRUE(waitFor([&] { return received.connections() == 1; }));
        ASSERT_TRUE(waitFor([&] { return bridge.browserVersion() == "Chromium/1"; }));

        endpoint.setListing(listing);
        endpoint.setVersion(listing == "not json" ? "not json" : "[1]");
        const int seen = endpoint.listingRequests();
        bridge.start();
        ASSERT_TRUE(waitFor([&] {
            return endpoint.versionRequests() == 2 && endpoint.listingRequests() >= seen + 3;
        }));
        EXPECT_EQ(endpoint.connectedPages(), QStringList{"A"}) << listing.toStdString();
        EXPECT_EQ(received.connections(), 1) << listing.toStdString();
        EXPECT_EQ(bridge.browserVersion(), "Chromium/1") << listing.toStdString();
    }
}

TEST(CDPBridgeEndpoint, StopClosesEverythingAndForgetsTheBrowser)
{
    FakeDevToolsEndpoint endpoint;
    endpoint.setVersion(R"({"Browser":"Chromium/120.0"})");
    endpoint.setListing(QJsonArray{endpoint.page("A", "Shop", "https://shop.test/")});
    BridgeRecorder received;
    CDPBridge bridge(quickOptions(endpoint.port()));
    bridge.setHooks(received.hooks());
    bridge.start();
    ASSERT_TRUE(waitFor([&] { return received.connections() == 1 && bridge.browserVersion(); }));
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == 7; }));

    bridge.stop();
    ASSERT_TRUE(waitFor([&] { return received.connections() == 0; }));
    EXPECT_TRUE(waitFor([&] { return endpoint.closeCodes() == QList<int>{1001}; }));
    EXPECT_EQ(bridge.browserVersion(), std::nullopt);
    EXPECT_EQ(bridge.lastURL(), std::nullopt);
}

TEST(CDPBridgeEndpoint, AProbeThePageNeverAnswersGivesNothing)
{
    FakeDevToolsEndpoint endpoint;
    endpoint.setListing(QJsonArray{endpoint.page("A", "Shop", "https://shop.test/")});
    BridgeRecorder received;
    CDPBridge bridge(quickOptions(endpoint.port()));
    received.setWindowTitle("Shop - Browser");
    bridge.setHooks(received.hooks());

    // Not running: nothing is asked.
    QFuture<std::optional<ElementHit>> idle = bridge.resolveElement(10, 10);
    ASSERT_TRUE(waitFor([&] { return idle.isFinished(); }));
    EXPECT_EQ(idle.result(), std::nullopt);

    bridge.start();
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == 7; }));
    QFuture<std::optional<ElementHit>> probe = bridge.resolveElement(10, 10);
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == 8; }));
    ASSERT_TRUE(waitFor([&] { return probe.isFinished(); }));
    EXPECT_EQ(probe.result(), std::nullopt);
    // Its late answer changes nothing.
    endpoint.sendToPage(
        "A",
        {{"id", endpoint.commands("A").last().value("id")},
         {"result", QJsonObject{{"result", QJsonObject{{"value", QJsonObject{{"tag", "a"}}}}}}}});
    endpoint.sendToPage("A", consoleCall("after"));
    EXPECT_TRUE(waitFor([&] { return received.events().size() == 1; }));
}
