#include "handoff/LineProcessRunner.h"
#include "handoff/McpTestServer.h"
#include "handoff/OwnThread.h"
#include "support/WaitFor.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tollix::test {
namespace {

// The official TypeScript client (installed by scripts/setup) connects,
// lists tools and prompts and calls the tools like any agent would.
TEST(SdkInteropTest, OfficialClientListsAndCallsTools)
{
    const QString node = QStandardPaths::findExecutable("node");
    const QString sdk = QStringLiteral(TOLLIX_NPM_MCP_DIR);
    ASSERT_FALSE(node.isEmpty()) << "node is missing: run scripts/setup";
    ASSERT_TRUE(QFileInfo::exists(sdk + "/node_modules/@modelcontextprotocol/sdk/package.json"))
        << "the MCP SDK is missing: run scripts/setup";

    McpTestServer mcp;
    LineProcessRequest request{node,
                               {QStringLiteral(TOLLIX_HANDOFF_TEST_DIR "/sdk/interop.mjs"), sdk,
                                QStringLiteral("http://127.0.0.1:%1/mcp").arg(mcp.port)},
                               {{"PATH", "/usr/bin:/bin"}},
                               {},
                               {}};
    auto running = runOnOwnThread([request] {
        LineProcessRunner runner;
        QList<ProcessOutput> items;
        auto stream = runner.start(request);
        while (const auto item = stream->next())
            items.append(*item);
        return items;
    });
    ASSERT_TRUE(waitFor([&] { return running.isFinished(); }, std::chrono::seconds(60)));
    const QList<ProcessOutput> items = running.result();
    QString lastLine, errors;
    for (const ProcessOutput &item : items) {
        if (item.kind == ProcessOutput::Kind::standardOutput)
            lastLine = item.line;
        else if (item.kind == ProcessOutput::Kind::standardError)
            errors += item.line + "\n";
    }
    ASSERT_EQ(items.last(), ProcessOutput::exit(0)) << errors.toStdString();

    const QJsonObject seen = QJsonDocument::fromJson(lastLine.toUtf8()).object();
    EXPECT_EQ(seen.value("server").toObject().value("name").toString(), "tollix");
    EXPECT_EQ(seen.value("tools").toArray(),
              (QJsonArray{"list_pending_handoffs", "get_report", "claim_task", "post_result"}));
    EXPECT_EQ(seen.value("prompts").toArray(), (QJsonArray{"work_bugs", "watch_bugs"}));
    EXPECT_EQ(seen.value("pending").toArray(), (QJsonArray{1, 6}));
    EXPECT_EQ(seen.value("reportTitle").toString(), "Cart total ignores removed items");
    EXPECT_FALSE(seen.value("reportIsError").toBool());
    EXPECT_TRUE(seen.value("promptEnd").toString().startsWith("Work bug 12. "));
}

} // namespace
} // namespace tollix::test
