// The agent picker with stand-in scans and checks: which tiles show in which
// state, what is chosen by itself, what Refresh stops, and what continuing
// stores; and the setup guide's wording.

#include "AgentTestSupport.h"
#include "FakeAgentTools.h"
#include "ports/FakeSetupPort.h"
#include "support/ModelFixture.h"

#include "ui/setup/AgentPicker.h"
#include "ui/setup/AgentSetupGuide.h"
#include "ui/setup/AgentSetupGuideView.h"
#include "ui/setup/OnboardingKit.h"

#include <QFuture>
#include <QLabel>
#include <QLayout>
#include <QPromise>

#include <QCoro/QCoroFuture>

using namespace tollix;
using namespace tollix::test;
using namespace std::chrono_literals;

namespace {

using State = AgentPicker::TileState;

AgentCLI installed(const char *id)
{
    AgentCLI agent = *AgentCLI::find(QString::fromUtf8(id));
    agent.path = QStringLiteral("/opt/agents/bin/") + agent.commands.first();
    return agent;
}

// The catalogue with the given agents found.
QList<AgentCLI> catalogWith(const QStringList &found)
{
    QList<AgentCLI> agents = AgentCLI::catalog();
    for (AgentCLI &agent : agents) {
        if (found.contains(agent.id))
            agent.path = installed(agent.id.toUtf8().constData()).path;
    }
    return agents;
}

// Checks that wait until the test answers them.
class HeldChecks
{
public:
    AgentPicker::Services services(QList<AgentCLI> agents)
    {
        AgentPicker::Services made;
        made.scan = [agents] { return agents; };
        made.check = [this](AgentCLI agent, CancellationToken token) {
            auto promise = std::make_shared<QPromise<std::optional<QString>>>();
            promise->start();
            pending.insert(agent.id, promise);
            tokens.append(token);
            return wait(promise->future());
        };
        return made;
    }
    void answer(const QString &id, std::optional<QString> problem = std::nullopt)
    {
        auto promise = pending.take(id);
        ASSERT_TRUE(promise) << id.toStdString();
        promise->addResult(problem);
        promise->finish();
    }

    QHash<QString, std::shared_ptr<QPromise<std::optional<QString>>>> pending;
    QList<CancellationToken> tokens;

private:
    static QCoro::Task<std::optional<QString>> wait(QFuture<std::optional<QString>> future)
    {
        const std::optional<QString> problem = co_await future;
        co_return problem;
    }
};

class OnboardingAgentPickerTest : public ModelFixture
{
protected:
    std::unique_ptr<AgentPicker> makePicker(const QList<AgentCLI> &agents)
    {
        return std::make_unique<AgentPicker>(settings, port, checks.services(agents),
                                             [this] { ++continued; });
    }
    static QList<State> states(const AgentPicker &picker)
    {
        QList<State> found;
        for (const AgentCLI &agent : picker.visibleAgents())
            found.append(picker.tileState(agent));
        return found;
    }

    FakeSetupPort port{settings, model().library()};
    HeldChecks checks;
    int continued = 0;
};

TEST_F(OnboardingAgentPickerTest, InstalledMissingAndFailingAgents)
{
    auto picker = makePicker(catalogWith({QStringLiteral("claude"), QStringLiteral("codex"),
                                          QStringLiteral("kiro"), QStringLiteral("pi")}));
    EXPECT_TRUE(picker->scanning());
    EXPECT_EQ(picker->scanStatusText(), QStringLiteral("Scanning PATH for coding agents…"));
    EXPECT_FALSE(picker->canContinue());

    picker->refresh();
    ASSERT_TRUE(waitFor([&] { return !picker->scanning(); }));
    EXPECT_EQ(picker->scanStatusText(), QStringLiteral("PATH scanned just now"));
    // Only the found agents show, in catalogue order, all being checked.
    QStringList shown;
    for (const AgentCLI &agent : picker->visibleAgents())
        shown.append(agent.id);
    EXPECT_EQ(shown, (QStringList{"claude", "codex", "kiro", "pi"}));
    EXPECT_EQ(states(*picker), QList<State>(4, State::checking));
    EXPECT_EQ(picker->gridHeight(), 61 * 2 + 7);

    // A tile being checked ignores clicks; a failing check needs setup, with
    // its secrets masked; nothing is chosen until every check ended.
    picker->tileTapped(QStringLiteral("claude"));
    EXPECT_FALSE(picker->selectedID());
    EXPECT_FALSE(picker->guidance());
    checks.answer(QStringLiteral("kiro"),
                  QStringLiteral("Tollix doesn't know how to run Kiro without a terminal yet."));
    checks.answer(
        QStringLiteral("codex"),
        QStringLiteral("Codex is not signed in. token sk-abcdefghijklmnopqrstuvwxyz123456"));
    checks.answer(QStringLiteral("pi"));
    ASSERT_TRUE(waitFor([&] { return picker->checkingAgentIDs().size() == 1; }));
    EXPECT_FALSE(picker->selectedID());
    const AgentCLI codex = picker->visibleAgents().at(1);
    EXPECT_EQ(picker->tileState(codex), State::needsSetup);
    EXPECT_FALSE(picker->toolTip(codex).contains(QStringLiteral("sk-abcdefghijklmnopqrstuvwxyz")));
    EXPECT_EQ(AgentPicker::statusLine(State::needsSetup, codex),
              QStringLiteral("Setup required ›"));

    checks.answer(QStringLiteral("claude"));
    ASSERT_TRUE(waitFor([&] { return picker->checkingAgentIDs().isEmpty(); }));
    EXPECT_EQ(states(*picker),
              (QList<State>{State::ready, State::needsSetup, State::needsSetup, State::ready}));
    EXPECT_EQ(picker->selectedID(), QStringLiteral("claude"));
    EXPECT_TRUE(picker->canContinue());
    EXPECT_EQ(AgentPicker::statusLine(State::ready, picker->visibleAgents().first()),
              QStringLiteral("Anthropic"));

    // A tile that needs setup opens its guide with the problem; a ready one
    // is chosen.
    picker->tileTapped(QStringLiteral("codex"));
    ASSERT_TRUE(picker->guidance());
    EXPECT_EQ(picker->guidance()->agent.id, QStringLiteral("codex"));
    EXPECT_TRUE(picker->guidance()->problem->startsWith(QStringLiteral("Codex is not signed in.")));
    picker->closeGuidance();
    picker->tileTapped(QStringLiteral("pi"));
    EXPECT_EQ(picker->selectedID(), QStringLiteral("pi"));

    picker->continueToProject();
    EXPECT_EQ(settings.analysisAgentID(), QStringLiteral("pi"));
    EXPECT_EQ(settings.analysisAgentPath(), QStringLiteral("/opt/agents/bin/pi"));
    EXPECT_EQ(settings.aiProviderID(), QStringLiteral("agent"));
    EXPECT_EQ(continued, 1);
}

TEST_F(OnboardingAgentPickerTest, NoAgentFoundShowsTheWholeCatalogueAsMissing)
{
    auto picker = makePicker(AgentCLI::catalog());
    picker->refresh();
    ASSERT_TRUE(waitFor([&] { return !picker->scanning(); }));
    EXPECT_EQ(picker->visibleAgents().size(), 9);
    EXPECT_EQ(states(*picker), QList<State>(9, State::notFound));
    EXPECT_EQ(picker->gridHeight(), 61 * 3 + 7 * 2);
    EXPECT_TRUE(checks.pending.isEmpty());
    EXPECT_FALSE(picker->selectedID());
    picker->continueToProject();
    EXPECT_EQ(continued, 0);

    picker->tileTapped(QStringLiteral("codex"));
    ASSERT_TRUE(picker->guidance());
    EXPECT_FALSE(picker->guidance()->problem);
    EXPECT_EQ(picker->toolTip(picker->visibleAgents().at(2)),
              QStringLiteral("Not found. Open installation instructions."));
}

TEST_F(OnboardingAgentPickerTest, TheChoiceKeepsTheUsersThenTheSavedThenTheFirstReadyAgent)
{
    const QList<AgentCLI> agents = catalogWith(
        {QStringLiteral("claude"), QStringLiteral("codex"), QStringLiteral("opencode")});
    settings.setAnalysisAgentID(QStringLiteral("opencode"));
    auto picker = makePicker(agents);
    picker->refresh();
    ASSERT_TRUE(waitFor([&] { return checks.pending.size() == 3; }));
    for (const QString &id :
         {QStringLiteral("claude"), QStringLiteral("codex"), QStringLiteral("opencode")})
        checks.answer(id);
    ASSERT_TRUE(waitFor([&] { return bool(picker->selectedID()); }));
    EXPECT_EQ(picker->selectedID(), QStringLiteral("opencode"));

    // The user's pick, made while others are still checked, survives.
    picker->refresh();
    ASSERT_TRUE(waitFor([&] { return checks.pending.size() == 3; }));
    checks.answer(QStringLiteral("codex"));
    ASSERT_TRUE(waitFor([&] { return picker->checkingAgentIDs().size() == 2; }));
    picker->tileTapped(QStringLiteral("codex"));
    checks.answer(QStringLiteral("claude"));
    checks.answer(QStringLiteral("opencode"));
    ASSERT_TRUE(waitFor([&] { return picker->checkingAgentIDs().isEmpty(); }));
    EXPECT_EQ(picker->selectedID(), QStringLiteral("codex"));
}

TEST_F(OnboardingAgentPickerTest, RefreshStopsTheEarlierChecksAndDropsTheirResults)
{
    auto picker = makePicker(catalogWith({QStringLiteral("claude")}));
    picker->refresh();
    ASSERT_TRUE(waitFor([&] { return checks.pending.size() == 1; }));
    auto earlier = checks.pending.take(QStringLiteral("claude"));
    const CancellationToken earlierToken = checks.tokens.last();

    picker->refresh();
    EXPECT_TRUE(earlierToken.isCancelled());
    ASSERT_TRUE(waitFor([&] { return checks.pending.size() == 1; }));
    EXPECT_FALSE(checks.tokens.last().isCancelled());

    // The earlier answer comes late and changes nothing.
    earlier->addResult(QStringLiteral("Claude Code is not signed in."));
    earlier->finish();
    checks.answer(QStringLiteral("claude"));
    ASSERT_TRUE(waitFor([&] { return picker->checkingAgentIDs().isEmpty(); }));
    EXPECT_EQ(picker->tileState(picker->visibleAgents().first()), State::ready);
    EXPECT_EQ(picker->selectedID(), QStringLiteral("claude"));
}

TEST_F(OnboardingAgentPickerTest, RefreshEndsTheRunningChecksOfRealTools)
{
    FakeAgentTools tools;
    tools.setVersion("claude", "2.0.14 (Claude Code)\n");
    tools.setSignIn("claude", R"({"loggedIn":true})");
    tools.setRunHangs("claude");
    const AgentCLI claude = tools.install("claude");
    AgentPicker::Services services = AgentPicker::Services::standard();
    services.scan = [claude] {
        QList<AgentCLI> agents = AgentCLI::catalog();
        agents[1] = claude;
        return agents;
    };
    auto picker = std::make_unique<AgentPicker>(settings, port, services, [] {});
    picker->refresh();
    std::optional<pid_t> group;
    ASSERT_TRUE(waitFor([&] { return bool(group = tools.runProcess("claude")); }, 60s));
    ASSERT_TRUE(processGroupExists(*group));

    picker->refresh();
    EXPECT_TRUE(waitFor([&] { return !processGroupExists(*group); }, 60s))
        << "the earlier check's tool still runs";

    // The step going away stops its own checks too.
    std::optional<pid_t> second;
    ASSERT_TRUE(waitFor(
        [&] {
            second = tools.runProcess("claude");
            return second && *second != *group;
        },
        60s));
    picker.reset();
    EXPECT_TRUE(waitFor([&] { return !processGroupExists(*second); }, 60s));
}

TEST(AgentSetupGuideTest, WordingFollowsWhetherTheAgentWasFound)
{
    struct Case
    {
        AgentGuidance guidance;
        const char *badge;
        const char *title;
        const char *message;
        const char *stepTwo;
        const char *command;
    };
    AgentCLI kiro = installed("kiro");
    const QList<Case> cases{
        {{installed("claude"), QStringLiteral("Claude Code is not signed in.")},
         "SETUP REQUIRED",
         "Set up Claude Code",
         "Claude Code is not signed in.",
         "Finish setup in a terminal",
         "claude auth login"},
        {{*AgentCLI::find(u"codex"), std::nullopt},
         "INSTALL REQUIRED",
         "Install Codex",
         "Codex wasn’t found on your PATH. Install it, complete any sign-in, then let Tollix scan "
         "again.",
         "Install and sign in",
         "codex login"},
        {{kiro, QStringLiteral("Kiro can't run.")},
         "SETUP REQUIRED",
         "Set up Kiro",
         "Kiro can't run.",
         "Finish setup in a terminal",
         "kiro-cli"},
        {{*AgentCLI::find(u"opencode"), std::nullopt},
         "INSTALL REQUIRED",
         "Install OpenCode",
         "OpenCode wasn’t found on your PATH. Install it, complete any sign-in, then let Tollix "
         "scan again.",
         "Install and sign in",
         "opencode auth login"},
    };
    for (const Case &test : cases) {
        QStringList clipboard;
        AgentSetupGuide guide(test.guidance, [&](const QString &text) { clipboard.append(text); });
        SCOPED_TRACE(test.title);
        EXPECT_EQ(guide.badge(), QString::fromUtf8(test.badge));
        EXPECT_EQ(guide.title(), QString::fromUtf8(test.title));
        EXPECT_EQ(guide.message(), QString::fromUtf8(test.message));
        EXPECT_EQ(guide.stepTwoTitle(), QString::fromUtf8(test.stepTwo));
        EXPECT_EQ(guide.linkText(),
                  QStringLiteral("Open ") + test.guidance.agent.name + QStringLiteral(" setup ↗"));
        EXPECT_FALSE(guide.copied());
        guide.copyCommand();
        guide.copyCommand();
        EXPECT_TRUE(guide.copied());
        EXPECT_EQ(clipboard, QStringList(2, QString::fromUtf8(test.command)));
    }
    AgentSetupGuide pi({*AgentCLI::find(u"pi"), std::nullopt}, {});
    EXPECT_EQ(pi.returnText(),
              QStringLiteral("Close this guide and press Refresh to check Pi again."));

    // Every catalogue agent has a public setup page.
    for (const AgentCLI &agent : AgentCLI::catalog()) {
        const QUrl page = AgentSetupGuide::setupPage(agent.id);
        EXPECT_EQ(page.scheme(), QStringLiteral("https")) << agent.id.toStdString();
    }
}

// A guide for an agent that was not found gives the command that installs
// it, then the one that signs in; installing is never a sign-in command.
TEST(AgentSetupGuideTest, AMissingAgentIsInstalledBeforeItsSignIn)
{
    struct Case
    {
        const char *id;
        const char *install;
    };
    const QList<Case> cases{
        {"antigravity", ""},
        {"claude", "npm install -g @anthropic-ai/claude-code"},
        {"codex", "npm install -g @openai/codex"},
        {"kiro", "curl -fsSL https://cli.kiro.dev/install | bash"},
        {"amp", "npm install -g @sourcegraph/amp"},
        {"cursor", "curl https://cursor.com/install -fsS | bash"},
        {"fx", "curl -fsSL https://fx.sh/setup.sh | bash"},
        {"opencode", "npm install -g opencode-ai"},
        {"pi", "npm install -g @earendil-works/pi-coding-agent"},
    };
    ASSERT_EQ(cases.size(), AgentCLI::catalog().size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const AgentCLI missing = *AgentCLI::find(QString::fromUtf8(c.id));
        QStringList clipboard;
        AgentSetupGuide guide({missing, std::nullopt},
                              [&](const QString &text) { clipboard.append(text); });
        EXPECT_EQ(guide.install(), QString::fromUtf8(c.install));
        EXPECT_NE(guide.install(), guide.command());
        guide.copyInstallCommand();
        EXPECT_EQ(guide.installCopied(), !guide.install().isEmpty());
        EXPECT_FALSE(guide.copied());
        guide.copyCommand();
        QStringList expected;
        if (!guide.install().isEmpty())
            expected.append(guide.install());
        expected.append(guide.command());
        EXPECT_EQ(clipboard, expected);

        // The sheet shows the install box above the sign-in box.
        AgentSetupGuideView view(new AgentSetupGuide({missing, std::nullopt}, {}), {});
        ASSERT_EQ(view.installBox() != nullptr, !guide.install().isEmpty());
        if (view.installBox()) {
            view.show();
            view.layout()->activate();
            EXPECT_LT(view.installBox()->mapTo(&view, QPoint()).y(),
                      view.commandBox()->mapTo(&view, QPoint()).y());
            EXPECT_EQ(view.installBox()->findChild<QLabel *>(QStringLiteral("command"))->text(),
                      guide.install());
        }

        // Once found, only its sign-in is left to do.
        AgentSetupGuide found({installed(c.id), QStringLiteral("Not signed in.")}, {});
        EXPECT_TRUE(found.install().isEmpty());
        AgentSetupGuideView foundView(
            new AgentSetupGuide({installed(c.id), QStringLiteral("Not signed in.")}, {}), {});
        EXPECT_EQ(foundView.installBox(), nullptr);
    }
}

} // namespace
