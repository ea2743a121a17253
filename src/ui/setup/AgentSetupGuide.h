#pragma once

#include "model/AgentCLI.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tollix {

// What the agent picker hands the setup guide: the agent and its problem at
// the moment of the click (none for an agent that was not found).
struct AgentGuidance
{
    AgentCLI agent;
    std::optional<QString> problem;

    friend bool operator==(const AgentGuidance &, const AgentGuidance &) = default;
};

// The guide for an agent that cannot be used yet: where its setup is
// documented, the command that installs it (for one not found), the command
// that signs in, and to press Refresh afterwards. Its wording is fixed by
// the guidance it was made from; its only state is which commands were
// copied.
class AgentSetupGuide final : public QObject
{
    Q_OBJECT

public:
    AgentSetupGuide(AgentGuidance guidance, std::function<void(const QString &)> copyText,
                    QObject *parent = nullptr);

    const AgentGuidance &guidance() const { return m_guidance; }
    bool found() const { return m_guidance.agent.path.has_value(); }
    QString badge() const;
    QString title() const;
    QString message() const;
    QString linkText() const;
    QString stepTwoTitle() const;
    QString returnText() const;
    QString command() const { return authCommand(m_guidance.agent); }
    // What installs the agent, shown before its sign-in while it was not
    // found; empty when it is there, or when its maker offers no command.
    QString install() const { return found() ? QString() : installCommand(m_guidance.agent.id); }
    QUrl page() const { return setupPage(m_guidance.agent.id); }

    bool copied() const { return m_copied; }
    // Puts the command on the clipboard; stays "Copied" until the guide closes.
    void copyCommand();
    bool installCopied() const { return m_installCopied; }
    // Puts the install command on the clipboard, likewise.
    void copyInstallCommand();

    // The command that signs in to the agent (or starts it, which asks for
    // the sign-in).
    static QString authCommand(const AgentCLI &agent);
    // The maker's own command that installs a catalogue agent for the user,
    // from a terminal; empty for others and for an agent whose maker ships
    // only downloads.
    static QString installCommand(const QString &agentID);
    // The public setup documentation of each catalogue agent; empty for
    // others.
    static QUrl setupPage(const QString &agentID);

signals:
    void copiedChanged();

private:
    AgentGuidance m_guidance;
    std::function<void(const QString &)> m_copyText;
    bool m_copied = false;
    bool m_installCopied = false;
};

} // namespace tollix
