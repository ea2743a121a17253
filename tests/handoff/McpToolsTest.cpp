#include "handoff/MCPTools.h"
#include "handoff/FixtureCaptures.h"
#include "handoff/McpTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tollix::test {
namespace {

QJsonObject object(const MCPTools::ToolResult &result)
{
    return QJsonDocument::fromJson(result.text.toUtf8()).object();
}

QStringList listedNumbers(const MCPTools::ToolResult &result)
{
    QStringList numbers;
    for (const QJsonValue &each : object(result).value("handoffs").toArray())
        numbers.append(QString::number(each.toObject().value("number").toInteger()));
    return numbers;
}

const QDateTime noon(QDate(2025, 3, 4), QTime(12, 0), Qt::UTC);

TEST(McpToolsTest, ListsTheQueueOrEveryAnalysedCapture)
{
    HandoffLibrary fixture;
    FixtureCaptures captures(fixture.library.root());
    const QList<std::pair<QJsonValue, QStringList>> cases{
        {QJsonValue(), {"1", "6"}},
        {false, {"1", "6"}},
        {"maybe", {"1", "6"}},
        {true, {"1", "2", "3", "4", "6"}},
        {" YES ", {"1", "2", "3", "4", "6"}},
        {1, {"1", "2", "3", "4", "6"}},
    };
    for (const auto &[includeAll, numbers] : cases) {
        QJsonObject arguments;
        if (!includeAll.isUndefined() && !includeAll.isNull())
            arguments.insert("include_all", includeAll);
        const auto result = MCPTools::call("list_pending_handoffs", arguments, captures);
        EXPECT_FALSE(result.isError);
        EXPECT_EQ(listedNumbers(result), numbers)
            << QJsonDocument(arguments).toJson().toStdString();
        EXPECT_EQ(object(result).value("count").toInt(), numbers.size());
    }
}

TEST(McpToolsTest, SummaryAndReportDescribeTheCaptureAndItsFiles)
{
    HandoffLibrary fixture;
    FixtureCaptures captures(fixture.library.root());
    const auto result = MCPTools::call(
        "get_report", {{"id", HandoffLibrary::idText(fixture.waiting).toLower()}}, captures);
    ASSERT_FALSE(result.isError) << result.text.toStdString();
    const QJsonObject payload = object(result);
    EXPECT_EQ(payload.value("id").toString(), HandoffLibrary::idText(fixture.waiting));
    EXPECT_EQ(payload.value("title").toString(), "Cart total ignores removed items");
    EXPECT_EQ(payload.value("severity").toString(), "high");
    EXPECT_EQ(payload.value("status").toString(), "analyzed");
    EXPECT_EQ(payload.value("created_at").toString(), "2025-01-02T10:01:00Z");
    EXPECT_EQ(payload.value("handoff_state").toString(), "pending");
    EXPECT_EQ(payload.value("session").toString(), "Checkout");
    EXPECT_TRUE(payload.value("has_full_clip").toBool());
    EXPECT_TRUE(payload.value("has_screenshot").toBool());
    EXPECT_EQ(payload.value("tester_note").toString(), "Happens every time");
    EXPECT_TRUE(payload.value("markdown").toString().contains("Cart total ignores removed items"));
    EXPECT_EQ(payload.value("report").toObject().value("severity").toString(), "high");
    const QJsonObject paths = payload.value("paths").toObject();
    EXPECT_TRUE(QFile::exists(paths.value("full_clip").toString()));
    EXPECT_TRUE(QFile::exists(paths.value("thumbnail").toString()));
    EXPECT_TRUE(paths.value("bundle_folder").toString().endsWith("/Bugs/bug-01_a"));
    EXPECT_FALSE(paths.contains("screenshot"));
    const QJsonObject clip = payload.value("clip").toObject();
    EXPECT_EQ(clip.value("mark_offset_seconds").toDouble(), 8);
    EXPECT_EQ(clip.value("default_trim_start").toDouble(), 1.5);
    EXPECT_FALSE(clip.contains("default_trim_end"));
    EXPECT_EQ(clip.value("ai_bug_window").toObject().value("end").toString(), "00:07");

    // Without its clip file the capture still has its clip record.
    QFile::remove(paths.value("full_clip").toString());
    const QJsonObject without = object(
        MCPTools::call("get_report", {{"id", HandoffLibrary::idText(fixture.waiting)}}, captures));
    EXPECT_FALSE(without.value("has_full_clip").toBool());
    EXPECT_FALSE(without.value("paths").toObject().contains("full_clip"));
    EXPECT_TRUE(without.contains("clip"));

    // A capture without a report falls back to its list title and defaults.
    const QJsonObject bare = object(
        MCPTools::call("get_report", {{"id", HandoffLibrary::idText(fixture.pending)}}, captures));
    EXPECT_EQ(bare.value("title").toString(), "Item #6");
    EXPECT_EQ(bare.value("type").toString(), "bug");
    EXPECT_EQ(bare.value("outcome").toString(), "confirmed");
    EXPECT_FALSE(bare.contains("report"));
    EXPECT_FALSE(bare.contains("confidence"));
}

TEST(McpToolsTest, UnknownIdsFindNothing)
{
    HandoffLibrary fixture;
    FixtureCaptures captures(fixture.library.root());
    const QList<QJsonValue> ids{QJsonValue(), 1, "1", "not-a-uuid",
                                QUuid::createUuid().toString(QUuid::WithoutBraces)};
    for (const QJsonValue &id : ids) {
        QJsonObject arguments;
        if (!id.isUndefined())
            arguments.insert("id", id);
        EXPECT_EQ(MCPTools::call("get_report", arguments, captures),
                  (MCPTools::ToolResult{"No bug found for that id. Call list_pending_handoffs to "
                                        "get valid ids.",
                                        true}));
        EXPECT_EQ(MCPTools::call("claim_task", arguments, captures),
                  (MCPTools::ToolResult{"No bug found for that id.", true}));
        EXPECT_EQ(MCPTools::call("post_result", arguments, captures),
                  (MCPTools::ToolResult{"No bug found for that id.", true}));
    }
}

// An id names a capture only when the whole text is its id, in either case:
// a text that merely begins with it reaches nothing, to read or to change.
TEST(McpToolsTest, OnlyTheWholeIdFindsTheCapture)
{
    HandoffLibrary fixture;
    FixtureCaptures captures(fixture.library.root());
    const QString id = HandoffLibrary::idText(fixture.waiting);
    const std::optional<BugCapture> before = captures.readBack(fixture.waiting.id);
    const QStringList ids{id + "/../../x", id + "junk",   id + " ",
                          " " + id,        id + QChar(0), id + "\n",
                          "{" + id + "}",  id.chopped(1), QString::number(fixture.waiting.number)};
    for (const QString &text : ids) {
        SCOPED_TRACE(text.toStdString());
        const QJsonObject arguments{{"id", text}, {"state", "done"}, {"agent", "intruder"}};
        EXPECT_EQ(MCPTools::call("get_report", arguments, captures).text,
                  "No bug found for that id. Call list_pending_handoffs to get valid ids.");
        EXPECT_EQ(MCPTools::call("claim_task", arguments, captures).text,
                  "No bug found for that id.");
        EXPECT_EQ(MCPTools::call("post_result", arguments, captures).text,
                  "No bug found for that id.");
        EXPECT_EQ(MCPTools::readOnlyKey("get_report", arguments), std::nullopt);
    }
    EXPECT_EQ(captures.readBack(fixture.waiting.id)->handoff, before->handoff);
    for (const QString &text : {id, id.toLower()})
        EXPECT_FALSE(MCPTools::call("get_report", {{"id", text}}, captures).isError);
}

// Every row starts from the fixture's capture, calls one tool, and checks
// the answer and what bug.json holds afterwards.
TEST(McpToolsTest, ClaimAndResultMoveTheHandoffRecordOnDisk)
{
    struct Case
    {
        const char *name;
        BugCapture HandoffLibrary::*capture;
        const char *tool;
        QJsonObject arguments;
        // The error text, or empty for success.
        QString error;
        std::optional<HandoffInfo> stored;
    };
    const QDateTime earlier(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QList<Case> cases{
        {"claim a capture without a record",
         &HandoffLibrary::waiting,
         "claim_task",
         {{"agent", "  claude-code \n"}},
         {},
         HandoffInfo{HandoffInfo::State::claimed, "claude-code", noon, {}, {}, {}, {}}},
        {"claim a pending one without an agent",
         &HandoffLibrary::pending,
         "claim_task",
         {{"agent", "   "}},
         {},
         HandoffInfo{HandoffInfo::State::claimed, {}, noon, {}, {}, {}, {}}},
        {"claim a claimed one",
         &HandoffLibrary::claimed,
         "claim_task",
         {{"agent", "codex"}},
         "Already claimed by codex since 2025-01-02T03:04:05Z. Pass force=true only if you know "
         "that agent stopped.",
         HandoffInfo{HandoffInfo::State::claimed, "codex", earlier, {}, {}, {}, {}}},
        {"take a claimed one over",
         &HandoffLibrary::claimed,
         "claim_task",
         {{"force", "true"}, {"agent", "amp"}},
         {},
         HandoffInfo{HandoffInfo::State::claimed, "amp", noon, {}, {}, {}, {}}},
        {"take over keeping the agent",
         &HandoffLibrary::claimed,
         "claim_task",
         {{"force", true}},
         {},
         HandoffInfo{HandoffInfo::State::claimed, "codex", noon, {}, {}, {}, {}}},
        {"claim a done one, even by force",
         &HandoffLibrary::done,
         "claim_task",
         {{"force", true}},
         "This bug is already marked done. Nothing to claim.",
         HandoffInfo{HandoffInfo::State::done, {}, {}, {}, "fix/old", {}, {}}},
        {"result without a state is done",
         &HandoffLibrary::waiting,
         "post_result",
         {{"branch", "fix/cart"}, {"notes", "Recomputed the total"}},
         {},
         HandoffInfo{
             HandoffInfo::State::done, {}, {}, noon, "fix/cart", {}, "Recomputed the total"}},
        {"result keeps what is not given",
         &HandoffLibrary::done,
         "post_result",
         {{"state", "claimed"}, {"branch", ""}, {"pull_request", "https://github.com/a/b/pull/9"}},
         {},
         HandoffInfo{HandoffInfo::State::claimed,
                     {},
                     {},
                     {},
                     "fix/old",
                     "https://github.com/a/b/pull/9",
                     {}}},
        {"result keeps the claim",
         &HandoffLibrary::claimed,
         "post_result",
         {{"state", "claimed"}},
         {},
         HandoffInfo{HandoffInfo::State::claimed, "codex", earlier, {}, {}, {}, {}}},
        {"state in capitals",
         &HandoffLibrary::waiting,
         "post_result",
         {{"state", "Done"}},
         "Invalid state 'Done' — use 'claimed' or 'done'.",
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HandoffLibrary fixture;
        FixtureCaptures captures(fixture.library.root());
        const BugCapture &capture = fixture.*c.capture;
        QJsonObject arguments = c.arguments;
        arguments.insert("id", HandoffLibrary::idText(capture));
        const auto result = MCPTools::call(c.tool, arguments, captures, noon);
        if (c.error.isEmpty()) {
            ASSERT_FALSE(result.isError) << result.text.toStdString();
            const QJsonObject answer = object(result);
            EXPECT_TRUE(
                answer.value(QString(c.tool) == "claim_task" ? "claimed" : "updated").toBool());
            EXPECT_EQ(answer.value("bug").toObject().value("handoff_state").toString(),
                      toText(c.stored->state));
        } else {
            EXPECT_EQ(result, (MCPTools::ToolResult{c.error, true}));
        }
        EXPECT_EQ(captures.readBack(capture.id)->handoff, c.stored);
    }
}

TEST(McpToolsTest, ClaimedOrDoneCapturesLeaveTheQueue)
{
    HandoffLibrary fixture;
    FixtureCaptures captures(fixture.library.root());
    MCPTools::call("claim_task", {{"id", HandoffLibrary::idText(fixture.waiting)}}, captures);
    MCPTools::call("post_result", {{"id", HandoffLibrary::idText(fixture.pending)}}, captures);
    EXPECT_EQ(listedNumbers(MCPTools::call("list_pending_handoffs", {}, captures)), QStringList());
}

TEST(McpToolsTest, FailedSaveIsAnErrorForTheAgent)
{
    HandoffLibrary fixture;
    struct DiskFull : FixtureCaptures
    {
        using FixtureCaptures::FixtureCaptures;
        std::optional<QString> updateBug(const BugCapture &) override
        {
            return QStringLiteral("No space left on device");
        }
    } captures(fixture.library.root());
    for (const char *tool : {"claim_task", "post_result"})
        EXPECT_EQ(MCPTools::call(tool, {{"id", HandoffLibrary::idText(fixture.waiting)}}, captures),
                  (MCPTools::ToolResult{"The change was not saved: No space left on device", true}))
            << tool;
}

TEST(McpToolsTest, CaptureGoneBeforeTheUpdate)
{
    HandoffLibrary fixture;
    FixtureCaptures captures(fixture.library.root());
    struct Vanishing : FixtureCaptures
    {
        using FixtureCaptures::FixtureCaptures;
        std::optional<QString> updateBug(const BugCapture &capture) override
        {
            forget(capture.id);
            return std::nullopt;
        }
    } vanishing(fixture.library.root());
    EXPECT_EQ(
        MCPTools::call("claim_task", {{"id", HandoffLibrary::idText(fixture.waiting)}}, vanishing),
        (MCPTools::ToolResult{"Bug disappeared.", true}));
}

// The same transitions reach bug.json through the server: tool calls hop
// from the server's thread to this one and back.
TEST(McpToolsTest, BatchOverHttpSeesItsOwnClaim)
{
    McpTestServer mcp;
    const QByteArray id = HandoffLibrary::idText(mcp.fixture.waiting).toUtf8();
    const QByteArray batch =
        R"([{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"claim_task","arguments":{"id":")" +
        id + R"(","agent":"test-agent"}}},)" +
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"claim_task","arguments":{"id":")" +
        id + R"("}}}])";
    const QJsonArray answers = QJsonDocument::fromJson(responseBody(mcp.post(batch))).array();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_FALSE(answers[0].toObject().value("result").toObject().value("isError").toBool());
    const QJsonObject second = answers[1].toObject().value("result").toObject();
    EXPECT_TRUE(second.value("isError").toBool());
    EXPECT_TRUE(second.value("content").toArray()[0].toObject().value("text").toString().startsWith(
        "Already claimed by test-agent since "));
    EXPECT_EQ(mcp.captures.readBack(mcp.fixture.waiting.id)->handoff->agent, "test-agent");

    const QJsonObject posted =
        mcp.callTool("post_result", {{"id", QString::fromUtf8(id)}, {"branch", "fix/total"}});
    EXPECT_FALSE(posted.value("isError").toBool());
    const auto stored = mcp.captures.readBack(mcp.fixture.waiting.id)->handoff;
    EXPECT_EQ(stored->state, HandoffInfo::State::done);
    EXPECT_EQ(stored->branch, "fix/total");
    EXPECT_TRUE(stored->resolvedAt.has_value());
}

} // namespace
} // namespace tollix::test
