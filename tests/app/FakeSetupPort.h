#pragma once

#include "FakeAmpConnectPort.h"
#include "app/SetupPort.h"
#include "app/TrackerConnectPort.h"
#include "trackers/model/TrackerError.h"

#include <QHash>

namespace tollix::test {

// The setup windows' port over plain lists and the given settings,
// recording what it is asked to do. No tracker is connected.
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

    AppSettings &settings() override { return m_settings; }
    void recheckAIProvider() override { ++aiRechecks; }
    const QList<Project> &projects() const override { return projectList; }
    std::optional<Project> activeProject() const override
    {
        for (const Project &project : projectList)
            if (project.id == activeID)
                return project;
        return projectList.isEmpty() ? std::nullopt : std::optional(projectList.first());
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
    QString libraryRoot() const override { return QStringLiteral("/tmp/library"); }
    std::optional<IssueProvider> connectedTracker(const std::optional<Project> &) const override
    {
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
    TrackerConnectPort &trackerConnect() override { return m_trackers; }
    AmpConnectPort *newAmpConnectPort() override { return new FakeAmpConnectPort; }

private:
    // Knows no tracker.
    class NoTrackers final : public TrackerConnectPort
    {
    public:
        explicit NoTrackers(FakeSetupPort &setup) : m_setup(setup) {}
        AppSettings &settings() override { return m_setup.settings(); }
        const QList<Project> &projects() const override { return m_setup.projects(); }
        std::optional<Project> activeProject() const override { return m_setup.activeProject(); }
        void editProject(const QUuid &id, const std::function<void(Project &)> &change) override
        {
            m_setup.editProject(id, change);
        }
        void setIssueTracker(IssueProvider provider, const QUuid &projectID) override
        {
            editProject(projectID,
                        [provider](Project &project) { project.issueProvider = provider; });
        }
        bool isTrackerConnected(IssueProvider) const override { return false; }
        std::shared_ptr<const TrackerCredentialStore> trackerCredentialStore() const override
        {
            return nullptr;
        }
        QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(IssueProvider) override
        {
            throw TrackerError::notConfigured(QStringLiteral("Not connected."));
            co_return std::shared_ptr<TrackerClient>();
        }
        std::optional<QString> disconnectTracker(IssueProvider) override { return std::nullopt; }
        QString redactedFailure(const QString &text) const override { return text; }

    private:
        FakeSetupPort &m_setup;
    };

    AppSettings &m_settings;
    NoTrackers m_trackers{*this};
};

} // namespace tollix::test
