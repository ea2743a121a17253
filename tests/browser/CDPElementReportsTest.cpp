#include "browser/FakePageSockets.h"

#include <QJsonDocument>

#include <limits>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

const QString longText = QString(500, u't');

QJsonObject element(const QJsonValue &selector, const QJsonValue &tag, const QJsonValue &text)
{
    return {{"selector", selector}, {"tag", tag}, {"text", text}};
}

// What the reports of a page element must become, whether a click reported
// it or a probe answered with it.
const struct
{
    const char *label;
    QJsonObject reported;
    ElementHit hit;
} elementCases[] = {
    {"button", element("#save", "button", "Save"), {"#save", "button", "Save"}},
    {"limits",
     element(QString(400, u's'), QString(50, u'g'), longText),
     {QString(300, u's'), QString(40, u'g'), QString(120, u't')}},
    {"scrubbed, then cut",
     element("#t", "span", "Bearer abcdefghijklmnop " + longText),
     {"#t", "span", QString("Bearer «redacted» " + longText).left(120)}},
    {"wrong types", element(3, QJsonValue::Null, true), {}},
    {"empty text", element("#e", "input", ""), {"#e", "input", ""}},
};

} // namespace

TEST(CDPElementReports, AClickReachesTheOwnerCutAndScrubbed)
{
    for (const auto &c : elementCases) {
        DispatcherHarness harness;
        harness.listPages({{"A", "Shop", "https://shop.test/"}});
        harness.notify("Runtime.bindingCalled",
                       {{"name", harness.dispatcher.clickBinding()},
                        {"payload", QString::fromUtf8(QJsonDocument(c.reported).toJson())}});
        ASSERT_EQ(harness.clicks.size(), 1) << c.label;
        EXPECT_EQ(harness.clicks[0].element, c.hit) << c.label;
        EXPECT_GT(harness.clicks[0].time, 0) << c.label;
    }
}

TEST(CDPElementReports, MalformedClickReportsAreIgnored)
{
    // Named by the dispatcher's binding unless the name is given.
    const QJsonObject notifications[] = {
        {{"name", "somethingElse"}, {"payload", R"({"selector":"#a"})"}},
        // The name the binding had before it was made up at each run.
        {{"name", "__tollixClick"}, {"payload", R"({"selector":"#a"})"}},
        {{"payload", "not json"}},
        {{"payload", "[1,2]"}},
        {{"payload", QJsonObject{{"selector", "#a"}}}},
        {{"payload", R"({"selector":"#a","text":")" + QString(5000, u'x') + R"("})"}},
        {},
    };
    for (QJsonObject params : notifications) {
        DispatcherHarness harness;
        harness.listPages({{"A", "Shop", "https://shop.test/"}});
        if (!params.contains("name"))
            params.insert("name", harness.dispatcher.clickBinding());
        harness.notify("Runtime.bindingCalled", params);
        EXPECT_TRUE(harness.clicks.isEmpty()) << QJsonDocument(params).toJson().toStdString();
    }
}

TEST(CDPElementReports, AProbeAsksTheRecordedTabAndMapsItsAnswer)
{
    for (const auto &c : elementCases) {
        DispatcherHarness harness;
        harness.windowTitle = "Shop - Browser";
        harness.listPages({{"A", "Shop", "https://shop.test/"}, {"B", "Docs", "https://d.test/"}});
        std::optional<std::optional<ElementHit>> answer;
        const auto id = harness.dispatcher.sendProbe(
            100.5, 20, [&](std::optional<ElementHit> hit) { answer = std::move(hit); });
        ASSERT_TRUE(id) << c.label;
        const auto probe = harness.sockets.commands.last();
        EXPECT_EQ(probe.id, *id);
        EXPECT_EQ(probe.targetId, "A");
        EXPECT_EQ(probe.method, "Runtime.evaluate");
        EXPECT_EQ(probe.params.value("returnByValue"), true);
        EXPECT_TRUE(
            probe.params.value("expression")
                .toString()
                .contains(
                    "var cx = 100.5 - window.screenX - (window.outerWidth - window.innerWidth);"));
        EXPECT_TRUE(
            probe.params.value("expression")
                .toString()
                .contains(
                    "var cy = 20 - window.screenY - (window.outerHeight - window.innerHeight);"));
        EXPECT_FALSE(answer);

        harness.answer(*id, {{"result", QJsonObject{{"type", "object"}, {"value", c.reported}}}});
        ASSERT_TRUE(answer) << c.label;
        EXPECT_EQ(*answer, c.hit) << c.label;
    }
}

TEST(CDPElementReports, AProbeWithoutAnAnswerGivesNothing)
{
    const struct
    {
        const char *label;
        QJsonObject response;
    } cases[] = {
        {"null",
         {{"id", 0},
          {"result", QJsonObject{{"result", QJsonObject{{"type", "object"},
                                                        {"subtype", "null"},
                                                        {"value", QJsonValue::Null}}}}}}},
        {"exception",
         {{"id", 0}, {"result", QJsonObject{{"exceptionDetails", QJsonObject{{"text", "x"}}}}}}},
        {"error", {{"id", 0}, {"error", QJsonObject{{"code", -32000}}}}},
    };
    for (auto c : cases) {
        DispatcherHarness harness;
        harness.windowTitle = "Shop";
        harness.listPages({{"A", "Shop", "https://shop.test/"}});
        std::optional<std::optional<ElementHit>> answer;
        const auto id = harness.dispatcher.sendProbe(
            1, 1, [&](std::optional<ElementHit> hit) { answer = std::move(hit); });
        ASSERT_TRUE(id);
        c.response.insert("id", *id);
        harness.dispatcher.handleMessage("A", c.response);
        ASSERT_TRUE(answer) << c.label;
        EXPECT_EQ(*answer, std::nullopt) << c.label;
    }
}

TEST(CDPElementReports, AProbeCompletesOnceByAnswerTimeOutOrStop)
{
    DispatcherHarness harness;
    harness.windowTitle = "Shop";
    harness.listPages({{"A", "Shop", "https://shop.test/"}});
    QList<std::optional<ElementHit>> late, stopped;
    const auto lateId = harness.dispatcher.sendProbe(
        1, 1, [&](std::optional<ElementHit> hit) { late.append(hit); });
    const auto stoppedId = harness.dispatcher.sendProbe(
        2, 2, [&](std::optional<ElementHit> hit) { stopped.append(hit); });
    ASSERT_TRUE(lateId && stoppedId);

    harness.dispatcher.expireProbe(*lateId);
    harness.answer(*lateId, {{"result", QJsonObject{{"value", element("#a", "a", "A")}}}});
    harness.dispatcher.expireProbe(*lateId);
    EXPECT_EQ(late, QList<std::optional<ElementHit>>{std::nullopt});

    harness.dispatcher.stop();
    harness.dispatcher.expireProbe(*stoppedId);
    EXPECT_EQ(stopped, QList<std::optional<ElementHit>>{std::nullopt});
}

TEST(CDPElementReports, NoProbeIsSentWithoutARecordedTab)
{
    const struct
    {
        const char *label;
        std::optional<QString> window;
        double x;
    } cases[] = {
        {"no window title", std::nullopt, 1},
        {"title matching no tab", "Mail - Browser", 1},
        {"point not a number", "Shop", std::numeric_limits<double>::quiet_NaN()},
        {"point infinite", "Shop", std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : cases) {
        DispatcherHarness harness;
        harness.windowTitle = c.window;
        harness.listPages({{"A", "Shop", "https://shop.test/"}});
        const qsizetype sent = harness.sockets.commands.size();
        QList<std::optional<ElementHit>> answers;
        EXPECT_FALSE(harness.dispatcher.sendProbe(c.x, 1, [&](std::optional<ElementHit> hit) {
            answers.append(hit);
        })) << c.label;
        EXPECT_EQ(answers, QList<std::optional<ElementHit>>{std::nullopt}) << c.label;
        EXPECT_EQ(harness.sockets.commands.size(), sent) << c.label;
    }

    // Nor after the recorded tab's socket failed.
    DispatcherHarness harness;
    harness.windowTitle = "Shop";
    harness.listPages({{"A", "Shop", "https://shop.test/"}});
    harness.dispatcher.handleSocketFailure("A");
    EXPECT_FALSE(harness.dispatcher.sendProbe(1, 1, [](std::optional<ElementHit>) {}));
}
