#pragma once

#include "app/ports/SetupPort.h"
#include "support/FakeProjectList.h"
#include "trackers/model/TrackerClient.h"
#include "trackers/model/TrackerError.h"

#include <QHash>
#include <QSet>

namespace tollix::test {

// The setup windows' port over plain lists and the given settings,
// recording what it is asked to do; the trackers it lists are connected.
class FakeSetupPort final : public SetupPort
{
public:
    explicit FakeSetupPort(AppSettings &settings) : m_settings(settings) {}

    QList<Project> projectList;
    std::optional<QUuid> activeID;
    // What the project list was when it was last stored; none before.
    std::optional<QList<Project>> storedProjects;
    // What the desktop grants; read into permissionStatus by a refresh.
    QHash<PermissionKind, bool> granted;
    QMap<PermissionKind, bool> status;
    int aiRechecks = 0;
    QSet<IssueProvider> connected;
    // Masked out of the failures shown, as the stored credentials are.
    QStringList storedSecrets;
    QString root = QStringLiteral("/tmp/library");

    AppSettings &settings() override { return m_settings; }
    void recheckAIProvider() override { ++aiRechecks; }
    const QList<Project> &projects() const override { return projectList; }
    std::optional<Project> activeProject() const override
    {
        return activeOrFirst(projectList, activeID);
    }
    std::optional<QUuid> activeProjectID() const override { return activeID; }
    void setActiveProjectID(const QUuid &id) override { activeID = id; }
    void addProject(const Project &project) override
    {
        projectList.append(project);
        activeID = project.id;
        storedProjects = projectList;
        emit projectsChanged();
    }
    void editProject(const QUuid &id, const std::function<void(Project &)> &change) override
    {
        for (Project &project : projectList) {
            if (project.id == id) {
                change(project);
                storedProjects = projectList;
                emit projectsChanged();
            }
        }
    }
    Project createProject(const NewProjectChoices &choices) override
    {
        Project project;
        project.id = QUuid::createUuid();
        project.name = choices.name;
        addProject(project);
        return project;
    }
    bool libraryWriteFailed() const override { return false; }
    QString libraryRoot() const override { return root; }
    std::optional<IssueProvider>
    connectedTracker(const std::optional<Project> &project) const override
    {
        if (project && project->issueProvider && connected.contains(*project->issueProvider))
            return project->issueProvider;
        if (connected.contains(IssueProvider::github))
            return IssueProvider::github;
        return std::nullopt;
    }
    QMap<RecordingSourceKind, QList<RecordingSourceOption>>
    loadCaptureSourceChoices(const QList<BrowserTab> &) override
    {
        return {};
    }
    QMap<PermissionKind, bool> permissionStatus() const override { return status; }
    void refreshPermissions() override
    {
        QMap<PermissionKind, bool> read;
        for (PermissionKind kind : allPermissionKinds())
            read.insert(kind, granted.value(kind));
        if (read != status) {
            status = read;
            emit permissionStatusChanged();
        }
    }
    // Knows which trackers are connected; makes no clients.
    bool isTrackerConnected(IssueProvider tracker) const override
    {
        return connected.contains(tracker);
    }
    QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(IssueProvider) override
    {
        throw TrackerError::notConfigured(QStringLiteral("Not connected."));
        co_return std::shared_ptr<TrackerClient>();
    }
    QString redactedFailure(const QString &text) const override
    {
        QString redacted = text;
        for (const QString &secret : storedSecrets)
            redacted.replace(secret, QStringLiteral("••••"));
        return redacted;
    }

private:
    AppSettings &m_settings;
};

} // namespace tollix::test
