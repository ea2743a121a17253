#include "AgentTestSupport.h"

#include "ai/AIProviderError.h"
#include "ai/AgentCLIProvider.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;
using platform::LogLevel;

namespace {

const QString report = QStringLiteral(R"({"title":"Save fails","summary":"Saving loses edits"})");

AgentCLIProvider::Parsed parsed(const QString &title, const QString &raw,
                                std::optional<qint64> input = std::nullopt,
                                std::optional<qint64> output = std::nullopt)
{
    BugReport expected;
    expected.title = title;
    expected.summary = QStringLiteral("Saving loses edits");
    return {expected, raw, input, output};
}

std::optional<AIProviderError> parseError(const QString &output, const QString &agentID)
{
    try {
        AgentCLIProvider::parseReply(output, agentID);
    } catch (const AIProviderError &error) {
        return error;
    }
    return std::nullopt;
}

QString failure(const char *id, int status, const QString &output, const QString &errors = {},
                const QString &scratchFolder = {})
{
    return AgentCLIProvider::failureMessage(*AgentCLI::find(QString::fromUtf8(id)),
                                            {status, output, errors}, scratchFolder);
}

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(AgentReply, ClaudeEnvelopeGivesTheStructuredReportAndItsUsage)
{
    LogCapture log;
    const QString envelope =
        QStringLiteral(R"({"type":"result","subtype":"success","is_error":false,)"
                       R"("result":"Here you go: {\"title\":\"Other\"}",)"
                       R"("structured_output":%1,"usage":{"input_tokens":1200,)"
                       R"("output_tokens":350},"total_cost_usd":0.01234,"num_turns":3})")
            .arg(report);
    const auto result = AgentCLIProvider::parseReply(QStringLiteral("\n ") + envelope + u'\n',
                                                     QStringLiteral("claude"));
    EXPECT_EQ(result,
              parsed("Save fails",
                     QStringLiteral(R"({"summary":"Saving loses edits","title":"Save fails"})"),
                     1200, 350));
    EXPECT_TRUE(log.contains(LogLevel::Info, "ai",
                             QStringLiteral("Claude Code analysis cost: $0.012 over 3 turns")));
}

TEST(AgentReply, ReadsTheReportFromTextWhenThereIsNoStructuredOutput)
{
    const QString prose =
        QStringLiteral("Sure! Here it is:\n```json\n%1\n```\nAnything else?").arg(report);
    const struct
    {
        const char *id;
        QString output;
        AgentCLIProvider::Parsed expected;
    } cases[] = {
        {"claude",
         QStringLiteral(R"({"type":"result","result":%1,"usage":{"input_tokens":5}})")
             .arg(QString::fromUtf8(QJsonDocument(QJsonArray{prose}).toJson(QJsonDocument::Compact))
                      .mid(1)
                      .chopped(1)),
         parsed("Save fails", report, 5)},
        {"codex", prose, parsed("Save fails", report)},
        {"opencode", report, parsed("Save fails", report)},
        // Claude Code output that is not one JSON object as a whole is read
        // like any other tool's, and then carries no token counts.
        {"claude", QStringLiteral("warning: update available\n%1").arg(report),
         parsed("Save fails", report)},
        // Codex prints no envelope, so one that looks like it is just JSON.
        {"codex",
         QStringLiteral(R"({"type":"result","title":"Save fails","summary":"Saving loses edits"})"),
         parsed("Save fails", QStringLiteral(R"({"type":"result","title":"Save fails",)"
                                             R"("summary":"Saving loses edits"})"))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AgentCLIProvider::parseReply(c.output, QString::fromUtf8(c.id)), c.expected)
            << c.output.toStdString();
}

TEST(AgentReply, RefusalsAndRepliesWithoutAReport)
{
    const QString longProse = QString(1000, u'x');
    const struct
    {
        const char *id;
        QString output;
        AIProviderError error;
    } cases[] = {
        {"claude", QStringLiteral(R"({"type":"result","is_error":true})"),
         AIProviderError::modelRefused(QStringLiteral("Claude Code reported an error"))},
        {"claude", QStringLiteral(R"({"type":"result","is_error":true,"result":"Credit low"})"),
         AIProviderError::modelRefused(QStringLiteral("Credit low"))},
        {"claude", QStringLiteral(R"({"type":"result","result":"%1"})").arg(longProse),
         AIProviderError::invalidResponse(
             QStringLiteral("Claude Code's reply had no report in it:\n") + QString(400, u'x'))},
        {"claude", QStringLiteral(R"({"type":"result","result":"see {word} here"})"),
         AIProviderError::invalidResponse(
             QStringLiteral("Claude Code's reply had no report in it:\nsee {word} here"))},
        {"codex", QStringLiteral("  I could not open the images.\n"),
         AIProviderError::invalidResponse(QStringLiteral(
             "The agent's reply had no report in it:\nI could not open the images."))},
        {"opencode", QString(),
         AIProviderError::invalidResponse(
             QStringLiteral("The agent's reply had no report in it:\n"))},
    };
    for (const auto &c : cases) {
        const auto error = parseError(c.output, QString::fromUtf8(c.id));
        ASSERT_TRUE(error) << c.output.toStdString();
        EXPECT_EQ(*error, c.error) << error->description().toStdString();
    }
}

TEST(AgentReply, FailureLineFromAnEnvelopeOrTheOutput)
{
    const struct
    {
        QString message;
        QString expected;
    } cases[] = {
        {failure("claude", 1, R"({"type":"result","subtype":"error_max_turns"})"),
         "Claude Code failed (error_max_turns)"},
        {failure("claude", 1, R"({"type":"result","result":" Quota hit \n","errors":["a","b"]})"),
         "Claude Code failed (error): Quota hit — a; b"},
        {failure("codex", 1, R"({"type":"result","subtype":"x","errors":["a",2]})"),
         "Codex failed (x)"},
        {failure("claude", 1, R"({"type":"result","result":")" + QString(600, u'r') + "\"}"),
         "Claude Code failed (error): " + QString(500, u'r')},
        // Not signed in: an error whose subtype says "success".
        {failure("claude", 1,
                 R"({"type":"result","subtype":"success","is_error":true,)"
                 R"("result":"Invalid API key · Please run /login"})"),
         "Claude Code failed: Invalid API key · Please run /login"},
        {failure("claude", 1, R"({"type":"result","subtype":"success","is_error":true})"),
         "Claude Code failed (error)"},
        {failure("codex", 1, "error: model not found\n"),
         "Codex exited with status 1: error: model not found"},
        {failure("codex", 2, "ignored", "starting\n\x1b[31mError: boom\x1b[0m\nsee later\n"),
         "Codex exited with status 2: Error: boom"},
        {failure("opencode", 3, "", "  first \n\n  last line \t\n"),
         "OpenCode exited with status 3: last line"},
        {failure("opencode", 3, "", ""), "OpenCode exited with status 3: no output"},
        {failure("codex", 4, "", QString(700, u'e')),
         "Codex exited with status 4: " + QString(600, u'e')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.message, c.expected);
}

TEST(AgentReply, FailureLineAddsTheLoggedErrorOnlyFromTheRunsOrTheToolsOwnFolders)
{
    QTemporaryDir root;
    ScopedEnvironmentVariable home("HOME", root.filePath(QStringLiteral("home")));
    const QString scratch = root.filePath(QStringLiteral("scratch"));
    const QByteArray log = "INFO start\nERROR early\nlevel=ERROR message=quota exceeded fatal\n"
                           "INFO done\n";
    writeText(scratch + "/run.log", log);
    writeText(root.filePath(QStringLiteral("elsewhere/run.log")), log);
    writeText(root.filePath(QStringLiteral("home/.codex/log/codex.log")), log);
    writeText(root.filePath(QStringLiteral("home/.claude/debug.log")), log);
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("elsewhere/run.log")), scratch + "/linked.log"));

    const auto withLog = [&](const char *id, const QString &path) {
        return failure(id, 1, {}, "starting\nError: boom\nsee " + path + " for details\n", scratch);
    };
    const QString summary = QStringLiteral("Codex exited with status 1: Error: boom");
    EXPECT_EQ(withLog("codex", scratch + "/run.log"), summary + " — quota exceeded");
    EXPECT_EQ(withLog("codex", root.filePath("home/.codex/log/codex.log")),
              summary + " — quota exceeded");
    EXPECT_EQ(withLog("codex", root.filePath("elsewhere/run.log")), summary);
    EXPECT_EQ(withLog("codex", scratch + "/../elsewhere/run.log"), summary);
    EXPECT_EQ(withLog("codex", scratch + "/linked.log"), summary);
    EXPECT_EQ(withLog("codex", root.filePath("home/.claude/debug.log")), summary);
    EXPECT_EQ(withLog("codex", scratch + "/missing.log"), summary);

    // Only the last 64 KiB are read.
    writeText(scratch + "/big.log",
              "ERROR message=too far back\n" + QByteArray(64 * 1024, 'x') + "\nINFO end\n");
    EXPECT_EQ(withLog("codex", scratch + "/big.log"), summary);
    writeText(scratch + "/near.log", QByteArray(64 * 1024, 'x') + "\nERROR message=recent one\n");
    EXPECT_EQ(withLog("codex", scratch + "/near.log"), summary + " — recent one");
}
