#include "GalleryPages.h"
#include "GallerySettingsPage.h"
#include "ports/FakeActionsPort.h"

#include "ui/settings/ActionsPanel.h"
#include "ui/settings/ActionsPanelView.h"
#include "ui/settings/ShellCommandSheet.h"
#include "ui/settings/ShellCommandSheetView.h"

namespace tollix::gallery {

namespace {

AgentCLI found(const QString &id, bool runs = true)
{
    AgentCLI agent = *AgentCLI::find(id);
    agent.path = QStringLiteral("/usr/local/bin/") + id;
    if (!runs)
        agent.problem = QStringLiteral("exited with status 127");
    return agent;
}

// The lines the model shows under trackers that are not connected.
QHash<IssueProvider, QString> notConnectedTexts()
{
    return {{IssueProvider::linear, QStringLiteral("Teams and workspaces")},
            {IssueProvider::github, QStringLiteral("Repository issues")},
            {IssueProvider::gitlab, QStringLiteral("Project issues")},
            {IssueProvider::jira, QStringLiteral("Projects and issue types")}};
}

bool savePanel(test::FakeActionsPort &port, std::optional<ActionsPanel::Filter> filter,
               const QList<AgentCLI> &agents, const QString &folder, const QString &name,
               int width = 1000)
{
    // The view scans for agents in the background as it opens: the scan
    // finds the same ones, so the picture is the same whenever it is back.
    port.installed = agents;
    ActionsPanel panel(port, filter, {QStringLiteral("/home/dana"), {}});
    panel.setAgents(agents);
    return saveSettingsPage(new ActionsPanelView(panel, {}), folder, name, width);
}

bool render(const QString &folder)
{
    bool ok = true;
    {
        test::FakeActionsPort nothing;
        nothing.statusTexts = notConnectedTexts();
        ok &= savePanel(nothing, std::nullopt, {}, folder, QStringLiteral("actions-no-project"));
    }

    test::FakeActionsPort port;
    port.statusTexts = notConnectedTexts();
    Project &shop = port.add(QStringLiteral("Checkout flow"));
    ok &= savePanel(port, std::nullopt, {}, folder, QStringLiteral("actions-nothing-connected"));

    port.connected = {IssueProvider::github, IssueProvider::linear};
    port.statusTexts[IssueProvider::github] = QStringLiteral("dana/checkout");
    port.statusTexts[IssueProvider::linear] = QStringLiteral("Connected · choose a team");
    port.ampConnected = true;
    shop.fixTarget = FixTarget::local(QStringLiteral("claude"));
    shop.workingDirectory = QStringLiteral("/home/dana/src/checkout");
    shop.shellCommand = QStringLiteral("./scripts/fix.sh --quiet");
    const QList<AgentCLI> agents{found(QStringLiteral("claude")), found(QStringLiteral("codex")),
                                 found(QStringLiteral("opencode"), false)};
    ok &= savePanel(port, std::nullopt, agents, folder, QStringLiteral("actions-connected"));
    ok &= savePanel(port, ActionsPanel::Filter::issues, agents, folder,
                    QStringLiteral("actions-issues"), 640);
    ok &= savePanel(port, ActionsPanel::Filter::fix, agents, folder, QStringLiteral("actions-fix"),
                    640);

    shop.name = QStringLiteral("A project with a very long name that runs on past the card's edge");
    shop.fixTarget = FixTarget::ampOrbs();
    shop.ampProject = QStringLiteral("dana-and-friends/an-unusually-long-repository-name");
    ok &= savePanel(port, std::nullopt, agents, folder, QStringLiteral("actions-long-names"));

    {
        ShellCommandSheetView empty(new ShellCommandSheet(port, {}));
        ok &= save(empty, folder, QStringLiteral("shell-command-sheet-no-project"));
        ShellCommandSheetView sheet(new ShellCommandSheet(port, {}));
        sheet.sheet().loadProject();
        sheet.sheet().setCommand(QStringLiteral("./scripts/fix.sh --quiet"));
        ok &= save(sheet, folder, QStringLiteral("shell-command-sheet"));
    }
    return ok;
}

const Page page("actions page", render);

} // namespace

} // namespace tollix::gallery
