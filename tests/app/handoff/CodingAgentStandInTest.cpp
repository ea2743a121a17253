// The coding agent block over the real model, scanner and agent provider,
// with a stand-in agent tool on the PATH the user's login shell gives.

#include "FakeAgentTools.h"
#include "app/analysis/AnalysisController.h"
#include "app/analysis/RegistryAnalysisProviders.h"
#include "app/ports/ModelAnalysisSettingsPort.h"
#include "support/ModelFixture.h"
#include "ui/settings/CodingAgentSettingsController.h"
#include "ui/settings/CodingAgentSettingsView.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class CodingAgentWithAStandIn : public test::ModelFixture
{};

} // namespace

TEST_F(CodingAgentWithAStandIn, ChoosingItAndTestingItReportsSuccess)
{
    test::FakeAgentTools tools;
    const AgentCLI claude = tools.install("claude");
    tools.setVersion("claude", "2.0.14\n");
    tools.setSignIn("claude", R"({"loggedIn":true})");
    tools.setReply("claude", R"({"type":"result","subtype":"success","is_error":false,
        "result":"OK","modelUsage":{"claude-sonnet-4-5":{"inputTokens":12}}})");
    settings.setAiProviderID(QStringLiteral("agent"));
    RegistryAnalysisProviders registry;
    AppModel::Services made = services();
    made.providers = &registry;
    AppModel model(settings, *store, made);
    ModelAnalysisSettingsPort port(model);

    CodingAgentSettingsView view(port, settings, model.fixableProblems());
    auto &block = view.controller();
    ASSERT_TRUE(QTest::qWaitFor([&block] { return !block.isScanning(); }, 60000));
    ASSERT_TRUE(view.agentPicker());
    const int offered = view.agentPicker()->findData(QStringLiteral("claude"));
    ASSERT_GE(offered, 0);
    EXPECT_EQ(view.agentPicker()->itemText(0), QStringLiteral("Choose…"));

    view.agentPicker()->setCurrentIndex(offered);
    emit view.agentPicker()->activated(offered);
    EXPECT_EQ(settings.analysisAgentID(), QStringLiteral("claude"));
    EXPECT_EQ(settings.analysisAgentPath(), *claude.path);
    EXPECT_EQ(view.commandText(), *claude.path);

    // The free check the choice started ends before the paid test.
    ASSERT_TRUE(QTest::qWaitFor(
        [&model] {
            return model.analysis().analysisAgentStatus() &&
                   model.analysis().analysisAgentStatus()->state() != AgentStatus::State::checking;
        },
        60000));
    block.testAgent();
    ASSERT_TRUE(QTest::qWaitFor([&block] { return !block.isTesting(); }, 60000));
    const QString answered = QStringLiteral("Claude Code answered using claude-sonnet-4-5.");
    EXPECT_EQ(view.testResultText(), answered);
    ASSERT_TRUE(block.testResult());
    EXPECT_FALSE(block.testResult()->failed);
    EXPECT_EQ(model.analysis().analysisAgentStatus(), AgentStatus::ok(answered));
    EXPECT_EQ(view.statusText(), answered);
    EXPECT_TRUE(tools.ran("claude"));
}
