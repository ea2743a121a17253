#include "handoff/MCPTools.h"
#include "handoff/McpTestServer.h"
#include "handoff/ToolAnswerCache.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

// Read-only tool calls are answered on the server's thread from answers kept
// since the captures last changed. A kept answer must be the one the
// captures' thread gives, and no change may leave one behind.
namespace tollix::test {
namespace {

QByteArray toolCall(const QString &name, const QJsonObject &arguments)
{
    return QJsonDocument(QJsonObject{
                             {"jsonrpc", "2.0"},
                             {"id", 7},
                             {"method", "tools/call"},
                             {"params", QJsonObject{{"name", name}, {"arguments", arguments}}},
                         })
        .toJson(QJsonDocument::Compact);
}

QString resultText(const QByteArray &response)
{
    const QJsonObject result =
        QJsonDocument::fromJson(responseBody(response)).object().value("result").toObject();
    return result.value("content").toArray().first().toObject().value("text").toString();
}

TEST(McpKeptAnswersTest, RepeatedReadsAreAnsweredAlikeWithoutTheCaptures)
{
    McpTestServer mcp;
    const QString waiting = HandoffLibrary::idText(mcp.fixture.waiting);
    struct Case
    {
        const char *name;
        QString tool;
        QJsonObject arguments;
    };
    const QList<Case> cases{
        {"the queue", "list_pending_handoffs", {}},
        {"every analysed capture", "list_pending_handoffs", {{"include_all", true}}},
        {"a capture with its files", "get_report", {{"id", waiting}}},
        {"a capture without a report",
         "get_report",
         {{"id", HandoffLibrary::idText(mcp.fixture.pending)}}},
        {"an unknown capture",
         "get_report",
         {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray request = toolCall(c.tool, c.arguments);
        const int before = mcp.captures.reads();
        const QByteArray fromCaptures = mcp.post(request);
        const int afterFirst = mcp.captures.reads();
        EXPECT_GT(afterFirst, before);
        const QByteArray kept = mcp.post(request);
        EXPECT_EQ(mcp.captures.reads(), afterFirst);
        EXPECT_EQ(kept, fromCaptures);
        EXPECT_EQ(resultText(kept), MCPTools::call(c.tool, c.arguments, mcp.captures).text);
    }

    // Another spelling of the same call finds the same answer.
    const int reads = mcp.captures.reads();
    const QByteArray lower = mcp.post(toolCall("get_report", {{"id", waiting.toLower()}}));
    EXPECT_EQ(mcp.captures.reads(), reads);
    EXPECT_EQ(resultText(lower),
              MCPTools::call("get_report", {{"id", waiting}}, mcp.captures).text);
}

TEST(McpKeptAnswersTest, EveryChangeShowsInTheNextAnswer)
{
    McpTestServer mcp;
    const HandoffLibrary &fixture = mcp.fixture;
    const QString waiting = HandoffLibrary::idText(fixture.waiting);
    struct Case
    {
        const char *name;
        QString tool;
        QJsonObject arguments;
        std::function<void()> change;
    };
    // Files moved outside the application change no capture.
    const QString clip = *mcp.captures.store().clipURL(fixture.waiting, fixture.session);
    const QString thumbnail = *mcp.captures.store().bugFile(fixture.waiting, fixture.session,
                                                            *fixture.waiting.thumbnailFileName);
    const auto move = [](const QString &from, const QString &to) {
        return [from, to] { ASSERT_TRUE(QFile::rename(from, to)); };
    };
    const QList<Case> cases{
        {"the clip moved away", "get_report", {{"id", waiting}}, move(clip, clip + ".moved")},
        {"the clip put back", "get_report", {{"id", waiting}}, move(clip + ".moved", clip)},
        {"the clip moved away from the queue",
         "list_pending_handoffs",
         {},
         move(clip, clip + ".moved")},
        {"the clip put back into the queue",
         "list_pending_handoffs",
         {},
         move(clip + ".moved", clip)},
        {"the thumbnail moved away",
         "get_report",
         {{"id", waiting}},
         move(thumbnail, thumbnail + ".moved")},
        {"the thumbnail put back",
         "get_report",
         {{"id", waiting}},
         move(thumbnail + ".moved", thumbnail)},
        {"claimed over the server",
         "list_pending_handoffs",
         {},
         [&] {
             mcp.callTool("claim_task", {{"id", waiting}, {"agent", "test-agent"}});
         }},
        {"a capture added",
         "list_pending_handoffs",
         {{"include_all", true}},
         [&] {
             BugCapture added = fixture.pending;
             added.id = QUuid::createUuid();
             added.number = 7;
             mcp.captures.add(added);
         }},
        {"a capture changed elsewhere",
         "get_report",
         {{"id", waiting}},
         [&] {
             BugCapture changed = *mcp.captures.bug(fixture.waiting.id);
             changed.report->title = QStringLiteral("Coupon applies twice");
             mcp.captures.replace(changed);
         }},
        {"a result posted",
         "get_report",
         {{"id", waiting}},
         [&] {
             mcp.callTool("post_result", {{"id", waiting}, {"branch", "fix/coupon"}});
         }},
        {"a capture deleted",
         "get_report",
         {{"id", waiting}},
         [&] { mcp.captures.forget(fixture.waiting.id); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray request = toolCall(c.tool, c.arguments);
        mcp.post(request);
        const QString before = resultText(mcp.post(request)); // kept by now
        c.change();
        const QString after = resultText(mcp.post(request));
        EXPECT_NE(after, before);
        EXPECT_EQ(after, MCPTools::call(c.tool, c.arguments, mcp.captures).text);
    }
}

TEST(McpKeptAnswersTest, OnlyAnswersOfTheCurrentRevisionAreKept)
{
    HandoffRevision revision;
    ToolAnswerCache cache(revision);
    const MCPTools::ToolText list{"[1]", false, {}, {}};
    const MCPTools::ToolText report{"{}", true, {}, {}};

    cache.keep("list", list, revision.current());
    cache.keep("report", report, revision.current());
    ASSERT_TRUE(cache.find("list"));
    EXPECT_EQ(cache.find("list")->utf8, "[1]");
    EXPECT_TRUE(cache.find("report")->isError);
    EXPECT_FALSE(cache.find("other"));

    // Made before a change that came while it was on its way here.
    const quint64 made = revision.current();
    revision.advance();
    EXPECT_FALSE(cache.find("list"));
    cache.keep("list", list, made);
    EXPECT_FALSE(cache.find("list"));

    // The next revision starts afresh.
    cache.keep("report", report, revision.current());
    EXPECT_TRUE(cache.find("report"));
    EXPECT_FALSE(cache.find("list"));

    // Ever new questions don't grow it without end.
    for (int i = 0; i < ToolAnswerCache::maxAnswers; ++i)
        cache.keep(QString::number(i), list, revision.current());
    EXPECT_TRUE(cache.find("report"));
    EXPECT_TRUE(cache.find(QString::number(ToolAnswerCache::maxAnswers - 2)));
    EXPECT_FALSE(cache.find(QString::number(ToolAnswerCache::maxAnswers - 1)));
}

TEST(McpKeptAnswersTest, CallsThatAnswerAlikeShareAKeyAndChangesHaveNone)
{
    const QString id = QStringLiteral("6F1C2A9E-8F4B-4C2D-9B1A-0E5D7C3B2A10");
    using Key = std::optional<QString>;
    const Key queue = MCPTools::readOnlyKey("list_pending_handoffs", {});
    const Key all = MCPTools::readOnlyKey("list_pending_handoffs", {{"include_all", true}});
    const Key report = MCPTools::readOnlyKey("get_report", {{"id", id}});
    ASSERT_TRUE(queue && all && report);
    EXPECT_NE(queue, all);

    struct Case
    {
        const char *tool;
        QJsonObject arguments;
        Key expected;
    };
    const QList<Case> cases{
        {"list_pending_handoffs", {{"include_all", false}}, queue},
        {"list_pending_handoffs", {{"include_all", "maybe"}}, queue},
        {"list_pending_handoffs", {{"include_all", " Yes "}}, all},
        {"list_pending_handoffs", {{"include_all", 1}}, all},
        {"get_report", {{"id", id.toLower()}}, report},
        // Only the whole text names the capture.
        {"get_report", {{"id", "{" + id + "}"}}, std::nullopt},
        {"get_report", {{"id", id + "junk"}}, std::nullopt},
        {"get_report", {{"id", id + " "}}, std::nullopt},
        {"get_report", {{"id", "not an id"}}, std::nullopt},
        {"get_report", {{"id", 5}}, std::nullopt},
        {"get_report", {}, std::nullopt},
        {"claim_task", {{"id", id}}, std::nullopt},
        {"post_result", {{"id", id}}, std::nullopt},
        {"no_such_tool", {}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MCPTools::readOnlyKey(c.tool, c.arguments), c.expected)
            << c.tool << " " << QJsonDocument(c.arguments).toJson().toStdString();
}

} // namespace
} // namespace tollix::test
