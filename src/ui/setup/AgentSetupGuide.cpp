#include "ui/setup/AgentSetupGuide.h"

#include <QHash>

namespace tollix {

AgentSetupGuide::AgentSetupGuide(AgentGuidance guidance,
                                 std::function<void(const QString &)> copyText, QObject *parent)
    : QObject(parent), m_guidance(std::move(guidance)), m_copyText(std::move(copyText))
{}

QString AgentSetupGuide::badge() const
{
    return found() ? QStringLiteral("SETUP REQUIRED") : QStringLiteral("INSTALL REQUIRED");
}

QString AgentSetupGuide::title() const
{
    return (found() ? QStringLiteral("Set up ") : QStringLiteral("Install ")) +
           m_guidance.agent.name;
}

QString AgentSetupGuide::message() const
{
    if (m_guidance.problem)
        return *m_guidance.problem;
    return m_guidance.agent.name +
           QStringLiteral(" wasn’t found on your PATH. Install it, complete any sign-in, then let "
                          "Tollix scan again.");
}

QString AgentSetupGuide::linkText() const
{
    return QStringLiteral("Open ") + m_guidance.agent.name + QStringLiteral(" setup ↗");
}

QString AgentSetupGuide::stepTwoTitle() const
{
    return found() ? QStringLiteral("Finish setup in a terminal")
                   : QStringLiteral("Install and sign in");
}

QString AgentSetupGuide::returnText() const
{
    return QStringLiteral("Close this guide and press Refresh to check ") + m_guidance.agent.name +
           QStringLiteral(" again.");
}

void AgentSetupGuide::copyCommand()
{
    if (m_copyText)
        m_copyText(command());
    if (m_copied)
        return;
    m_copied = true;
    emit copiedChanged();
}

void AgentSetupGuide::copyInstallCommand()
{
    const QString text = install();
    if (text.isEmpty())
        return;
    if (m_copyText)
        m_copyText(text);
    if (m_installCopied)
        return;
    m_installCopied = true;
    emit copiedChanged();
}

QString AgentSetupGuide::installCommand(const QString &agentID)
{
    // Each maker's documented way to install its command-line tool on
    // Linux. Antigravity ships archives and packages to download from its
    // page, with no command to give here.
    static const QHash<QString, QString> commands{
        {QStringLiteral("claude"), QStringLiteral("npm install -g @anthropic-ai/claude-code")},
        {QStringLiteral("codex"), QStringLiteral("npm install -g @openai/codex")},
        {QStringLiteral("kiro"), QStringLiteral("curl -fsSL https://cli.kiro.dev/install | bash")},
        {QStringLiteral("amp"), QStringLiteral("npm install -g @sourcegraph/amp")},
        {QStringLiteral("cursor"), QStringLiteral("curl https://cursor.com/install -fsS | bash")},
        {QStringLiteral("fx"), QStringLiteral("curl -fsSL https://fx.sh/setup.sh | bash")},
        {QStringLiteral("opencode"), QStringLiteral("npm install -g opencode-ai")},
        {QStringLiteral("pi"), QStringLiteral("npm install -g @earendil-works/pi-coding-agent")},
    };
    return commands.value(agentID);
}

QString AgentSetupGuide::authCommand(const AgentCLI &agent)
{
    if (agent.id == u"claude")
        return QStringLiteral("claude auth login");
    if (agent.id == u"codex")
        return QStringLiteral("codex login");
    if (agent.id == u"opencode")
        return QStringLiteral("opencode auth login");
    return agent.commands.value(0);
}

QUrl AgentSetupGuide::setupPage(const QString &agentID)
{
    // Each maker's public installation or quick-start page.
    static const QHash<QString, QString> pages{
        {QStringLiteral("antigravity"), QStringLiteral("https://antigravity.google/docs")},
        {QStringLiteral("claude"),
         QStringLiteral("https://docs.anthropic.com/en/docs/claude-code/setup")},
        {QStringLiteral("codex"), QStringLiteral("https://developers.openai.com/codex/cli")},
        {QStringLiteral("kiro"), QStringLiteral("https://kiro.dev/docs/cli/")},
        {QStringLiteral("amp"), QStringLiteral("https://ampcode.com/manual")},
        {QStringLiteral("cursor"), QStringLiteral("https://cursor.com/docs/cli/installation")},
        {QStringLiteral("fx"), QStringLiteral("https://vercel.com/docs/cli")},
        {QStringLiteral("opencode"), QStringLiteral("https://opencode.ai/docs/")},
        {QStringLiteral("pi"),
         QStringLiteral("https://github.com/badlogic/pi-mono/tree/main/packages/coding-agent")},
    };
    const QString page = pages.value(agentID);
    return page.isEmpty() ? QUrl() : QUrl(page);
}

} // namespace tollix
