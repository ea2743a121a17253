#pragma once

#include "model/AgentCLI.h"
#include "model/CaptureAction.h"
#include "model/FixTarget.h"
#include "model/IssueProvider.h"
#include "model/Project.h"
#include "ui/kit/ProviderTile.h"
#include "ui/settings/SettingsControls.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

class ActionsPort;
class AppSettings;
class CaptureLibrary;

// The rules of the settings window's actions page: the active project's
// default action, the trackers its issues can go to and the targets its
// fixes can run on, each row with its detail, pill and buttons. The page
// holds no copy of a project: every row is read from the library when asked
// for, and every change goes through the library's project edit. Main
// thread.
class ActionsPanel final : public QObject
{
    Q_OBJECT

public:
    // Which cards the page shows: none is the overview with both.
    enum class Filter { issues, fix };

    struct Button
    {
        enum class Kind {
            openTracker,  // the tracker's connect sheet
            useTracker,   // the project files its issues there
            openAmp,      // Amp's connect sheet
            useFixTarget, // the project's fixes run there
            chooseFolder, // the folder a local agent works in
            openShell,    // the shell command sheet
        };
        Kind kind;
        QString title;
        QString tooltip;
        std::optional<IssueProvider> tracker;
        std::optional<FixTarget> target;
        // The active project when the row was made; a use of it changes
        // that project or, when it is gone, nothing.
        QUuid projectID;

        bool operator==(const Button &) const = default;
    };

    struct Pill
    {
        QString text;
        StatusPill::Tone tone;

        bool operator==(const Pill &) const = default;
    };

    struct Row
    {
        QString id;
        std::optional<ProviderTile> tile;
        QString title;
        QString detail;
        std::optional<Pill> pill;
        QList<Button> buttons;
        // A divider stands above the row.
        bool dividerAbove = false;

        bool operator==(const Row &) const = default;
    };

    // What the page reaches outside the model.
    struct Environment
    {
        // The current user's home folder, shortened to "~" in folder paths.
        QString home;
        // A modal folder chooser opened at start; none when cancelled.
        std::function<std::optional<QString>(const QString &start)> chooseFolder;
        // Finds the catalogue's agent tools, each with where it was found.
        // Blocks: the page runs it off the main thread, and it may outlive
        // the page.
        std::function<QList<AgentCLI>()> scanAgents;
    };
    static Environment standardEnvironment();

    // The trackers' connections are read through trackers.
    ActionsPanel(ActionsPort &trackers, CaptureLibrary &library, const AppSettings &settings,
                 std::optional<Filter> filter, Environment environment, QObject *parent = nullptr);

    CaptureLibrary &library() const { return m_library; }
    const AppSettings &settings() const { return m_settings; }
    const Environment &environment() const { return m_environment; }
    std::optional<Filter> filter() const { return m_filter; }
    bool showsIssues() const { return m_filter != Filter::fix; }
    bool showsFix() const { return m_filter != Filter::issues; }
    // Identity of the page's content: each rise rebuilds every row.
    int refresh() const { return m_refresh; }

    // --- Default action ----------------------------------------------------
    static const QList<CaptureAction> &defaultActions();
    static QString label(CaptureAction action);
    // None without an active project (the card is left out).
    std::optional<CaptureAction> defaultAction() const;
    QString defaultActionDetail() const;
    // Stores the choice in the active project, also when it is unchanged.
    void setDefaultAction(CaptureAction action);

    // --- Issues ------------------------------------------------------------
    static QString trackerTitle(IssueProvider tracker);
    // Linear, GitHub, GitLab, Jira.
    QList<Row> trackerRows() const;

    // --- Fix ---------------------------------------------------------------
    // The agent tools found with an executable, in the scan's order; empty
    // until the scan is back.
    const QList<AgentCLI> &agents() const { return m_agents; }
    void setAgents(const QList<AgentCLI> &scanned);
    // Why the last scan failed; none once one worked. A failure keeps the
    // agents found before and signals agentsChanged.
    const std::optional<QString> &agentScanFailure() const { return m_agentScanFailure; }
    void setAgentScanFailure(const QString &reason);
    // Looks for the installed agent tools off the main thread; the result
    // replaces agents when it is back and the panel still lives.
    void scanAgents();
    Row ampRow() const;
    // The "No coding agent found" row, or the failed scan's, or the agents'
    // rows; then the shell row.
    QList<Row> localRows() const;

    // --- Buttons and sheets -------------------------------------------------
    // Uses a tracker or a fix target here, or chooses a folder; the buttons
    // that open a sheet ask for it (sheetRequested).
    void press(const Button &button);
    // A sheet of the page went away, saved or not.
    void sheetClosed();

signals:
    void refreshChanged();
    // The trackers' connections may read differently now.
    void connectionsChanged();
    void agentsChanged();
    void sheetRequested(const ActionsPanel::Button &button);

private:
    static QCoro::Task<void> scanWith(QPointer<ActionsPanel> panel);
    Button useButton(const FixTarget &target, const Project &project) const;
    void chooseFolder();
    void bumpRefresh();

    ActionsPort &m_trackers;
    CaptureLibrary &m_library;
    const AppSettings &m_settings;
    std::optional<Filter> m_filter;
    Environment m_environment;
    QList<AgentCLI> m_agents;
    std::optional<QString> m_agentScanFailure;
    int m_refresh = 0;
};

} // namespace tollix
