#pragma once

#include "model/NewProjectChoices.h"

#include <QObject>
#include <QString>

#include <functional>

namespace tollix {

class AppSettings;

// The first setup step: whether fixes run remotely on an AmpCode Orb (with
// the repository the Orb opens), locally by an agent the user connects over
// MCP, or not at all for now. Writes nothing itself; the flow gets the
// outcome through the callbacks.
class FixHandoffStep final : public QObject
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(const RemoteFixChoice &)> onRemote;
        std::function<void()> onLocal;
        std::function<void()> onSkip;
    };
    struct Hooks
    {
        // Puts the text on the clipboard.
        std::function<void(const QString &)> copyText;
        // Shows the Amp connect sheet; done runs when the user is finished
        // with it.
        std::function<void(std::function<void()> done)> connectAmp;
    };

    FixHandoffStep(AppSettings &settings, Callbacks callbacks, Hooks hooks,
                   QObject *parent = nullptr);

    OnboardingFixPath path() const { return m_path; }
    bool copied() const { return m_copied; }
    bool ampConnected() const { return m_ampConnected; }
    bool ampSelected() const { return m_ampSelected; }
    const QString &repository() const { return m_repository; }
    bool connecting() const { return m_connecting; }
    // The repository card shows only for a connected, chosen Orb row.
    bool showsRepositoryCard() const { return m_ampConnected && m_ampSelected; }

    // Whether the repository as typed is org/repo (spaces and tabs around it
    // allowed).
    static bool isValidRepository(const QString &repository);
    // Spaces and tabs trimmed from both ends, nothing else.
    static QString trimmedRepository(const QString &repository);

    bool canContinue() const;
    QString continueTitle() const;
    QString ampStatusLine() const;

    void setPath(OnboardingFixPath path);
    void setRepository(const QString &repository);
    // Reads whether the amp CLI is connected; a connected one is chosen at once.
    void refreshAmpConnection();
    // A click on the AmpCode Orbs row.
    void selectAmpAgent();
    // A click on the copy row: the MCP setup instructions for the settings' port.
    void copySetupInstructions();
    void handleContinue();
    void skip();

signals:
    void changed();

private:
    AppSettings &m_settings;
    Callbacks m_callbacks;
    Hooks m_hooks;
    OnboardingFixPath m_path = OnboardingFixPath::remote;
    bool m_copied = false;
    bool m_ampConnected = false;
    bool m_ampSelected = false;
    QString m_repository;
    bool m_connecting = false;
};

} // namespace tollix
