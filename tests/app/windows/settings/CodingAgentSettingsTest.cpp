#include "ports/FakeAnalysisSettingsPort.h"
#include "ui/kit/KitButton.h"
#include "ui/settings/BusyButton.h"
#include "ui/settings/CodingAgentSettingsController.h"
#include "ui/settings/CodingAgentSettingsView.h"
#include "ui/settings/SettingsControls.h"

#include "support/TestFiles.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tollix;
using test::FakeAnalysisSettingsPort;
using test::ScriptedProvider;

namespace {

// An executable file standing in for an agent tool.
QString tool(const QTemporaryDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    test::writeTestProgram(path);
    return path;
}

AgentCLI found(const QString &id, const QString &path, std::optional<QString> problem = {})
{
    AgentCLI agent = *AgentCLI::find(id);
    agent.path = path;
    agent.problem = std::move(problem);
    return agent;
}

QStringList pickerTexts(const QComboBox *picker)
{
    QStringList texts;
    for (int index = 0; picker && index < picker->count(); ++index)
        texts << picker->itemText(index);
    return texts;
}

// Delivers what is posted, and what that posts in turn: a finished future
// resumes its waiting task this way.
void drainEvents()
{
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

bool settled(CodingAgentSettingsView &view)
{
    return QTest::qWaitFor([&view] { return !view.controller().isScanning(); }, 10000);
}

} // namespace

TEST(CodingAgentSettings, AgentRowsFromTheStoredChoiceAndTheScan)
{
    QTemporaryDir folder;
    const QString claude = tool(folder, QStringLiteral("claude"));
    const QString codex = tool(folder, QStringLiteral("codex"));
    const QString gone = folder.filePath(QStringLiteral("gone"));
    struct Case
    {
        const char *name;
        QString storedID;
        QString storedPath;
        QList<AgentCLI> scanned;
        QStringList entries;
        // With no entries: the agent row's text and whether the caption shows.
        QString row;
        QString command;
    };
    const QList<Case> cases{
        {"nothing chosen: Choose… first, then what was found",
         {},
         {},
         {found("claude", claude), found("codex", codex, QStringLiteral("exit 1"))},
         {"Choose…", "Claude Code", "Codex — can't run"},
         {},
         {}},
        {"a chosen agent the scan found",
         "codex",
         codex,
         {found("claude", claude), found("codex", codex)},
         {"Claude Code", "Codex"},
         {},
         codex},
        {"a chosen agent the scan missed, its path still runs: first, plain",
         "claude",
         claude,
         {found("codex", codex)},
         {"Claude Code", "Codex"},
         {},
         claude},
        {"a chosen agent whose path went: first, not installed, no command",
         "claude",
         gone,
         {found("codex", codex)},
         {"Claude Code — not installed", "Codex"},
         {},
         {}},
        {"an id the catalogue does not know, nothing found",
         "mystery",
         claude,
         {},
         {},
         "None found on this computer",
         {}},
        {"tools the scan did not find are not offered",
         {},
         {},
         {*AgentCLI::find(QStringLiteral("claude"))},
         {},
         "None found on this computer",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::AnalysisPageModel model;
        FakeAnalysisSettingsPort &port = model.port;
        model.settings.setAnalysisAgentID(c.storedID);
        model.settings.setAnalysisAgentPath(c.storedPath);
        port.scanned = c.scanned;
        CodingAgentSettingsView view(port, model.settings, model.problems);
        ASSERT_TRUE(settled(view));

        EXPECT_EQ(pickerTexts(view.agentPicker()), c.entries);
        if (c.entries.isEmpty()) {
            EXPECT_EQ(view.agentRowText(), c.row);
        }
        EXPECT_EQ(view.commandText(), c.command);
        EXPECT_EQ(view.testButton()->button()->isEnabled(), !c.command.isEmpty());
        EXPECT_EQ(view.modelField()->isEnabled(), !c.command.isEmpty());
        EXPECT_EQ(port.calls.first(), QStringLiteral("check"));
    }
}

TEST(CodingAgentSettings, WhileTheFirstScanRunsNothingIsOfferedYet)
{
    test::AnalysisPageModel model;
    FakeAnalysisSettingsPort &port = model.port;
    port.scanGate = std::make_shared<QSemaphore>();
    CodingAgentSettingsView view(port, model.settings, model.problems);
    EXPECT_EQ(view.agentRowText(), QStringLiteral("Scanning this computer…"));
    EXPECT_FALSE(view.agentPicker());
    port.scanGate->release();
    ASSERT_TRUE(settled(view));
    EXPECT_EQ(view.agentRowText(), QStringLiteral("None found on this computer"));
}

TEST(CodingAgentSettings, TheStatusLineFollowsTheModel)
{
    test::AnalysisPageModel model;
    FakeAnalysisSettingsPort &port = model.port;
    CodingAgentSettingsView view(port, model.settings, model.problems);
    ASSERT_TRUE(settled(view));
    const QList<std::pair<std::optional<AgentStatus>, QString>> cases{
        {std::nullopt, "Not checked yet"},
        {AgentStatus::checking(), "Checking the agent…"},
        {AgentStatus::ok(QStringLiteral("Claude Code answered: OK")), "Claude Code answered: OK"},
        {AgentStatus::failed(QStringLiteral("Not logged in")), "Not logged in"},
    };
    for (const auto &[status, text] : cases) {
        port.setAnalysisAgentStatus(status);
        EXPECT_EQ(view.statusText(), text);
    }
}

TEST(CodingAgentSettings, ARescanRewritesThePathOfTheChosenAgentAndChecksAgain)
{
    QTemporaryDir folder;
    const QString before = tool(folder, QStringLiteral("old-claude"));
    const QString after = tool(folder, QStringLiteral("claude"));
    test::AnalysisPageModel model;
    FakeAnalysisSettingsPort &port = model.port;
    model.settings.setAnalysisAgentID(QStringLiteral("claude"));
    model.settings.setAnalysisAgentPath(before);
    port.scanned = {found("claude", after)};
    CodingAgentSettingsView view(port, model.settings, model.problems);
    ASSERT_TRUE(settled(view));
    EXPECT_EQ(model.settings.analysisAgentPath(), after);
    EXPECT_EQ(port.calls, (QStringList{"check", "recheck"}));

    port.scanned = {};
    port.scanGate = std::make_shared<QSemaphore>();
    view.controller().rescan();
    EXPECT_TRUE(view.rescanButton()->isBusy());
    EXPECT_FALSE(view.rescanButton()->button()->isEnabled());
    // The stored choice is still offered while the scan runs.
    EXPECT_EQ(view.agentRowText(), QStringLiteral("Claude Code"));
    port.scanGate->release();
    ASSERT_TRUE(settled(view));
    EXPECT_TRUE(view.rescanButton()->button()->isEnabled());
    // Not found again: the choice stays as it is.
    EXPECT_EQ(model.settings.analysisAgentPath(), after);
    EXPECT_EQ(pickerTexts(view.agentPicker()), QStringList{"Claude Code"});
}

TEST(CodingAgentSettings, ChoosingAnAgentResetsItsModelAndLoadsTheNewList)
{
    QTemporaryDir folder;
    const QString claude = tool(folder, QStringLiteral("claude"));
    const QString codex = tool(folder, QStringLiteral("codex"));
    test::AnalysisPageModel model;
    FakeAnalysisSettingsPort &port = model.port;
    model.settings.setAnalysisAgentID(QStringLiteral("claude"));
    model.settings.setAnalysisAgentPath(claude);
    model.settings.setAnalysisAgentModel(QStringLiteral("opus"));
    port.scanned = {found("claude", claude), found("codex", codex)};
    port.provider = std::make_shared<ScriptedProvider>(QStringLiteral("agent"));
    CodingAgentSettingsView view(port, model.settings, model.problems);
    ASSERT_TRUE(settled(view));
    auto &block = view.controller();
    ASSERT_TRUE(QTest::qWaitFor([&port] { return port.provider->lists.size() == 1; }, 10000));
    ScriptedProvider::answer(*port.provider->lists[0], QStringList{"opus", "sonnet"});
    ASSERT_TRUE(QTest::qWaitFor([&block] { return block.models().size() == 2; }, 10000));

    // "Choose…" is not offered once an agent is chosen; an unknown value does nothing.
    block.choose(QString());
    block.choose(QStringLiteral("kiro"));
    EXPECT_EQ(model.settings.analysisAgentModel(), QStringLiteral("opus"));

    port.calls.clear();
    block.choose(QStringLiteral("codex"));
    EXPECT_EQ(model.settings.analysisAgentID(), QStringLiteral("codex"));
    EXPECT_EQ(model.settings.analysisAgentPath(), codex);
    EXPECT_EQ(model.settings.analysisAgentModel(), QString());
    EXPECT_TRUE(block.models().isEmpty());
    EXPECT_EQ(port.calls, QStringList{"recheck"});
    EXPECT_EQ(port.provider->lists.size(), 2);
    EXPECT_EQ(view.modelField()->placeholderText(), QStringLiteral("Codex's default"));
}

TEST(CodingAgentSettings, AModelListForAnEarlierChoiceIsDropped)
{
    QTemporaryDir folder;
    const QString claude = tool(folder, QStringLiteral("claude"));
    const QString opencode = tool(folder, QStringLiteral("opencode"));
    test::AnalysisPageModel model;
    FakeAnalysisSettingsPort &port = model.port;
    port.scanned = {found("claude", claude), found("opencode", opencode)};
    port.provider = std::make_shared<ScriptedProvider>(QStringLiteral("agent"));
    CodingAgentSettingsController block(port, model.settings, model.problems);
    block.choose(QStringLiteral("claude")); // no choices before a scan
    EXPECT_TRUE(port.provider->lists.isEmpty());
    block.rescan();
    ASSERT_TRUE(QTest::qWaitFor([&block] { return !block.isScanning(); }, 10000));

    block.choose(QStringLiteral("claude"));
    block.choose(QStringLiteral("opencode"));
    ASSERT_EQ(port.provider->lists.size(), 2);
    ScriptedProvider::answer(*port.provider->lists[1], QStringList{"anthropic/claude-sonnet-4-5"});
    ASSERT_TRUE(QTest::qWaitFor([&block] { return !block.models().isEmpty(); }, 10000));
    ScriptedProvider::answer(*port.provider->lists[0], QStringList{"opus", "sonnet"});
    drainEvents();
    EXPECT_EQ(block.models(), QStringList{"anthropic/claude-sonnet-4-5"});

    // A failing list leaves the default alone in the menu.
    block.loadModels();
    ScriptedProvider::fail(*port.provider->lists[2], QStringLiteral("opencode: not found"));
    ASSERT_TRUE(QTest::qWaitFor([&block] { return block.models().isEmpty(); }, 10000));
    EXPECT_EQ(block.modelMenu(), (QList<CodingAgentSettingsController::Entry>{
                                     {QString(), QStringLiteral("OpenCode's default")}}));
}

TEST(CodingAgentSettings, TheModelMenuAndItsCaption)
{
    QTemporaryDir folder;
    struct Case
    {
        const char *id;
        QStringList models;
        QStringList menu;
        QString caption;
    };
    const QString leave = QStringLiteral(" Leave empty for ");
    const QList<Case> cases{
        {"",
         {},
         {"the agent's default"},
         "Passed to the agent as its --model flag." + leave + "the agent's own default."},
        {"claude",
         {"opus", "sonnet"},
         {"Claude Code's default", "opus", "sonnet"},
         CodingAgentSettingsController::modelHint(QStringLiteral("claude")) + leave +
             "Claude Code's own default."},
        {"codex",
         {},
         {"Codex's default"},
         "A model name Codex accepts, e.g. gpt-5-codex." + leave + "Codex's own default."},
        {"kiro",
         {},
         {"Kiro's default"},
         "Passed to the agent as its --model flag." + leave + "Kiro's own default."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        test::AnalysisPageModel model;
        FakeAnalysisSettingsPort &port = model.port;
        const QString id = QString::fromLatin1(c.id);
        if (!id.isEmpty()) {
            model.settings.setAnalysisAgentID(id);
            model.settings.setAnalysisAgentPath(tool(folder, id));
        }
        port.provider = std::make_shared<ScriptedProvider>(QStringLiteral("agent"));
        port.scanned = {};
        CodingAgentSettingsView view(port, model.settings, model.problems);
        ASSERT_TRUE(settled(view));
        if (!c.models.isEmpty()) {
            ASSERT_TRUE(
                QTest::qWaitFor([&port] { return !port.provider->lists.isEmpty(); }, 10000));
            ScriptedProvider::answer(*port.provider->lists[0], c.models);
            ASSERT_TRUE(
                QTest::qWaitFor([&view] { return !view.controller().models().isEmpty(); }, 10000));
        }
        QStringList menu;
        for (QAction *action : view.modelMenuButton()->menu()->actions())
            if (!action->isSeparator())
                menu << action->text();
        EXPECT_EQ(menu, c.menu);
        EXPECT_EQ(view.controller().modelCaption(), c.caption);

        // The first item empties the model; the others write their name.
        model.settings.setAnalysisAgentModel(QStringLiteral("typed"));
        EXPECT_EQ(view.modelField()->text(), QStringLiteral("typed"));
        view.modelMenuButton()->menu()->actions().first()->trigger();
        EXPECT_EQ(model.settings.analysisAgentModel(), QString());
        if (c.models.size() > 1) {
            view.modelMenuButton()->menu()->actions().last()->trigger();
            EXPECT_EQ(model.settings.analysisAgentModel(), c.models.last());
        }
    }
}

TEST(CodingAgentSettings, TestAgentOutcomes)
{
    QTemporaryDir folder;
    const QString claude = tool(folder, QStringLiteral("claude"));
    FixableProblem agentDown;
    agentDown.key = FixableProblem::Key::aiProvider;
    agentDown.chip = FixableProblem::agentFailureChip;

    test::AnalysisPageModel model;

    FakeAnalysisSettingsPort &port = model.port;
    model.settings.setAnalysisAgentID(QStringLiteral("claude"));
    model.settings.setAnalysisAgentPath(claude);
    port.scanned = {found("claude", claude)};
    CodingAgentSettingsView view(port, model.settings, model.problems);
    ASSERT_TRUE(settled(view));
    auto &block = view.controller();

    // Nothing can be made: the test ends, and the status line with it.
    block.testAgent();
    EXPECT_FALSE(block.isTesting());
    EXPECT_EQ(view.testResultText(), QStringLiteral("Choose an agent first."));
    EXPECT_TRUE(block.testResult()->failed);
    EXPECT_EQ(view.statusText(), QStringLiteral("Choose an agent first."));

    // A failure is redacted, shown twice and recorded as the agent problem.
    port.provider = std::make_shared<ScriptedProvider>(QStringLiteral("agent"));
    port.keyring.insert(KeychainStore::Key::openAIAPIKey, QStringLiteral("sk-secret-123"));
    block.testAgent();
    EXPECT_TRUE(block.isTesting());
    EXPECT_FALSE(view.testButton()->button()->isEnabled());
    EXPECT_EQ(view.statusText(), QStringLiteral("Checking the agent…"));
    EXPECT_EQ(view.testResultText(), QString());
    ASSERT_EQ(port.provider->tests.size(), 1);
    ScriptedProvider::fail(*port.provider->tests[0], QStringLiteral("bad token sk-secret-123"));
    ASSERT_TRUE(QTest::qWaitFor([&block] { return !block.isTesting(); }, 10000));
    const QString shown = view.testResultText();
    EXPECT_FALSE(shown.contains(QStringLiteral("sk-secret-123")));
    EXPECT_TRUE(shown.contains(QStringLiteral("••••")));
    EXPECT_EQ(view.statusText(), shown);
    const auto problem = model.problem(FixableProblem::Key::aiProvider);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->title,
              QStringLiteral("Claude Code on this computer can't analyze captures right now"));
    EXPECT_EQ(problem->message,
              shown + " Captures are still saved; fix it under AI analysis, then Re-analyze.");
    EXPECT_EQ(problem->chip, FixableProblem::agentFailureChip);
    EXPECT_TRUE(problem->isAgentFailure());
    EXPECT_EQ(problem->symbol, QStringLiteral("terminal"));

    // Success clears the agent problem and resumes waiting captures.
    port.calls.clear();
    block.testAgent();
    ScriptedProvider::answer(*port.provider->tests[1], QStringLiteral("Claude Code answered."));
    ASSERT_TRUE(QTest::qWaitFor([&block] { return !block.isTesting(); }, 10000));
    EXPECT_EQ(view.testResultText(), QStringLiteral("Claude Code answered."));
    EXPECT_EQ(view.statusText(), QStringLiteral("Claude Code answered."));
    EXPECT_FALSE(model.problem(FixableProblem::Key::aiProvider));
    EXPECT_EQ(port.calls, QStringList{"resume"});
}
