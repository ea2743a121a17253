#include "browser/BridgeRecorder.h"
#include "browser/CDPBridge.h"
#include "browser/FakeDevToolsEndpoint.h"
#include "support/QtTextPrinting.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

// The commands that attach a page.
constexpr qsizetype attachCommands = 8;

QJsonObject consoleCall(const QString &text)
{
    return {{"method", "Runtime.consoleAPICalled"},
            {"params",
             QJsonObject{{"type", "log"},
                         {"args", QJsonArray{QJsonObject{{"type", "string"}, {"value", text}}}}}}};
}

class CDPBridgeEndpoint : public ::testing::Test
{
protected:
    CDPBridgeEndpoint()
    {
        endpoint.setVersion(R"({"Browser":"Chromium/120.0"})");
        endpoint.setListing(QJsonArray{endpoint.page("A", "Shop", "https://shop.test/")});
        CDPBridge::Options options;
        options.port = endpoint.port();
        options.pollIntervalMs = 100;
        options.probeTimeoutMs = 200;
        bridge = std::make_unique<CDPBridge>(options);
        bridge->setHooks(received.hooks());
    }

    // Starts the bridge and waits until page A has its attach sequence.
    bool startAttached()
    {
        bridge->start();
        return waitFor([&] { return endpoint.commands("A").size() == attachCommands; }) &&
               waitFor([&] { return received.connections() == 1; });
    }

    FakeDevToolsEndpoint endpoint;
    BridgeRecorder received;
    std::unique_ptr<CDPBridge> bridge;
};

} // namespace

TEST_F(CDPBridgeEndpoint, AttachesListedPagesAndTurnsTheirMessagesIntoEvents)
{
    endpoint.setListing(QJsonArray{endpoint.page("A", "Shop", "https://shop.test/"),
                                   QJsonObject{{"type", "service_worker"}, {"id", "W"}}});
    bridge->start();

    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == attachCommands; }));
    EXPECT_TRUE(waitFor([&] { return received.connections() == 1; }));
    QStringList methods;
    int expectedId = 1;
    for (const QJsonObject &command : endpoint.commands("A")) {
        methods.append(command.value("method").toString());
        EXPECT_EQ(command.value("id"), expectedId++);
        EXPECT_TRUE(command.value("params").isObject());
    }
    EXPECT_EQ(methods.first(), "Page.getFrameTree");
    EXPECT_EQ(methods.last(), "Runtime.evaluate");
    EXPECT_TRUE(waitFor([&] { return bridge->browserVersion() == "Chromium/120.0"; }));

    endpoint.sendToPage("A", consoleCall("hello"));
    endpoint.sendToPage(
        "A", {{"method", "Network.responseReceived"},
              {"params", QJsonObject{{"requestId", "1"},
                                     {"type", "Fetch"},
                                     {"response", QJsonObject{{"url", "https://shop.test/api"},
                                                              {"status", 200}}}}}});
    endpoint.sendToPage(
        "A", {{"method", "Network.loadingFinished"}, {"params", QJsonObject{{"requestId", "1"}}}});
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == attachCommands + 1; }));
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

TEST_F(CDPBridgeEndpoint, ClosesAPageThatLeftTheListingAsGoingAway)
{
    ASSERT_TRUE(startAttached());

    endpoint.setListing(QJsonArray{endpoint.page("B", "Docs", "https://docs.test/")});
    ASSERT_TRUE(waitFor([&] { return endpoint.connectedPages() == QStringList{"B"}; }));
    EXPECT_EQ(endpoint.closeCodes(), QList<int>{1001});
    EXPECT_TRUE(waitFor([&] { return received.connections() == 1; }));
}

TEST_F(CDPBridgeEndpoint, ADroppedPageIsReportedAndAttachedAgain)
{
    ASSERT_TRUE(startAttached());
    const qsizetype countsBefore = received.connectionHistory().size();

    endpoint.dropPage("A");
    // The next listing attaches the page again, with new command ids.
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == 2 * attachCommands; }));
    EXPECT_EQ(endpoint.commands("A").last().value("id"), 2 * attachCommands);
    ASSERT_TRUE(waitFor([&] { return received.connections() == 1; }));
    // The drop was reported at once, before the page came back.
    const QList<int> counts = received.connectionHistory().mid(countsBefore);
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.first(), 0);
}

TEST_F(CDPBridgeEndpoint, AnEndpointAnsweringNonsenseChangesNothing)
{
    ASSERT_TRUE(startAttached());
    ASSERT_TRUE(waitFor([&] { return bridge->browserVersion() == "Chromium/120.0"; }));
    for (const QByteArray &nonsense : {QByteArray("not json"), QByteArray(R"({"pages":[]})"),
                                       QByteArray(R"([{"type":"page"}, 3])")}) {
        endpoint.setListing(nonsense);
        endpoint.setVersion(nonsense == "not json" ? "not json" : "[1]");
        const int listings = endpoint.listingRequests();
        const int versions = endpoint.versionRequests();
        bridge->start();
        ASSERT_TRUE(waitFor([&] {
            return endpoint.versionRequests() > versions &&
                   endpoint.listingRequests() >= listings + 3;
        }));
        EXPECT_EQ(endpoint.connectedPages(), QStringList{"A"}) << nonsense.toStdString();
        EXPECT_EQ(received.connections(), 1) << nonsense.toStdString();
        EXPECT_EQ(bridge->browserVersion(), "Chromium/120.0") << nonsense.toStdString();
    }
}

TEST_F(CDPBridgeEndpoint, StopClosesEverythingAndForgetsTheBrowser)
{
    ASSERT_TRUE(startAttached());
    ASSERT_TRUE(waitFor([&] { return bridge->browserVersion().has_value(); }));

    bridge->stop();
    ASSERT_TRUE(waitFor([&] { return received.connections() == 0; }));
    EXPECT_TRUE(waitFor([&] { return endpoint.closeCodes() == QList<int>{1001}; }));
    EXPECT_EQ(bridge->browserVersion(), std::nullopt);
    EXPECT_EQ(bridge->lastURL(), std::nullopt);
}

TEST_F(CDPBridgeEndpoint, AProbeThePageNeverAnswersGivesNothing)
{
    received.setWindowTitle("Shop - Browser");

    // Not running: nothing is asked.
    QFuture<std::optional<ElementHit>> idle = bridge->resolveElement(10, 10);
    ASSERT_TRUE(waitFor([&] { return idle.isFinished(); }));
    EXPECT_EQ(idle.result(), std::nullopt);

    ASSERT_TRUE(startAttached());
    QFuture<std::optional<ElementHit>> probe = bridge->resolveElement(10, 10);
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == attachCommands + 1; }));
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

TEST_F(CDPBridgeEndpoint, AProbeStillWaitingWhenTheBridgeGoesGivesNothing)
{
    received.setWindowTitle("Shop - Browser");
    ASSERT_TRUE(startAttached());
    QFuture<std::optional<ElementHit>> probe = bridge->resolveElement(10, 10);
    ASSERT_TRUE(waitFor([&] { return endpoint.commands("A").size() == attachCommands + 1; }));
    bridge.reset();
    ASSERT_TRUE(probe.isFinished());
    ASSERT_EQ(probe.resultCount(), 1);
    EXPECT_EQ(probe.result(), std::nullopt);
}
