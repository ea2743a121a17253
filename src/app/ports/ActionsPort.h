#pragma once

#include "model/AgentCLI.h"
#include "model/IssueProvider.h"
#include "model/Project.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

// What the settings window's actions page and its shell command sheet ask of
// the model: the active project, the trackers' connections, Amp's, and the
// one way to change a project. Main thread.
class ActionsPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The project being configured: the active one, else the first; none
    // without projects.
    virtual std::optional<Project> activeProject() const = 0;
    virtual std::optional<Project> project(const QUuid &id) const = 0;

    virtual bool isTrackerConnected(IssueProvider tracker) const = 0;
    // The tracker the project files to: its own when connected, else GitHub
    // when GitHub is.
    virtual std::optional<IssueProvider>
    connectedTracker(const std::optional<Project> &project) const = 0;
    // The line under a tracker's name: what it files into, or how to connect.
    virtual QString trackerStatusText(IssueProvider tracker,
                                      const std::optional<Project> &project) const = 0;
    // Amp's command-line tool has been connected.
    virtual bool isAmpConnected() const = 0;

    // Changes the project with id and stores the project list; false when
    // there is no such project, and nothing is stored then.
    virtual bool editProject(const QUuid &id, const std::function<void(Project &)> &change) = 0;

    // Finds the catalogue's agent tools, each with where it was found. The
    // scan blocks: run it off the main thread. It needs nothing of the port,
    // so it may outlive it.
    virtual std::function<QList<AgentCLI>()> agentScanner() const = 0;

signals:
    void projectsChanged();
    void activeProjectChanged();
    void ampConnectionChanged();
};

} // namespace tollix
