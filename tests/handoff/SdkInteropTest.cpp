#include "handoff/McpTestServer.h"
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
    const InteropRun run = runInteropClient(
        node, QStringLiteral(TOLLIX_HANDOFF_TEST_DIR "/sdk/interop.mjs"), sdk, mcp.port);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.items.last(), ProcessOutput::exit(0)) << run.errors.toStdString();

    const QJsonObject seen = QJsonDocument::fromJson(run.lastLine.toUtf8()).object();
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
