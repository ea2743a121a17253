#pragma once

#include "app/ports/ActionsPort.h"
#include "support/FindByID.h"

#include <QHash>
#include <QSet>

namespace tollix::test {

// The actions page's port over a plain project list, following the model's
// rules for the default tracker; a tracker's status line is its entry in
// statusTexts, else "<tracker> line".
class FakeActionsPort final : public ActionsPort
{
public:
    QList<Project> projects;
    std::optional<QUuid> activeID;
    QSet<IssueProvider> connected;
    bool ampConnected = false;
    int edits = 0;
    QList<AgentCLI> installed;
    QHash<IssueProvider, QString> statusTexts;

    Project &add(const QString &name)
    {
        Project project;
        project.id = QUuid::createUuid();
        project.name = name;
        projects.append(project);
        if (!activeID)
            activeID = project.id;
        return projects.last();
    }

    std::optional<Project> activeProject() const override
    {
        if (activeID) {
            if (auto found = project(*activeID))
                return found;
        }
        return projects.isEmpty() ? std::nullopt : std::optional<Project>(projects.first());
    }
    std::optional<Project> project(const QUuid &id) const override
    {
        return test::withID(projects, id);
    }
    bool isTrackerConnected(IssueProvider tracker) const override
    {
        return connected.contains(tracker);
    }
    std::optional<IssueProvider> connectedTracker(const std::optional<Project> &p) const override
    {
        if (p && p->issueProvider && connected.contains(*p->issueProvider))
            return p->issueProvider;
        if (connected.contains(IssueProvider::github))
            return IssueProvider::github;
        return std::nullopt;
    }
    QString trackerStatusText(IssueProvider tracker, const std::optional<Project> &) const override
    {
        return statusTexts.value(tracker, trackerName(tracker) + QStringLiteral(" line"));
    }
    bool isAmpConnected() const override { return ampConnected; }
    bool editProject(const QUuid &id, const std::function<void(Project &)> &change) override
    {
        for (Project &each : projects) {
            if (each.id != id)
                continue;
            change(each);
            ++edits;
            emit projectsChanged();
            return true;
        }
        return false;
    }
    std::function<QList<AgentCLI>()> agentScanner() const override
    {
        return [agents = installed] { return agents; };
    }
};

} // namespace tollix::test
