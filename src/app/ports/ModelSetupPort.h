#pragma once

#include "app/ports/SetupPort.h"

namespace tollix {

class AppModel;

// The setup and new-project windows' port, answered by the model.
class ModelSetupPort final : public SetupPort
{
    Q_OBJECT

public:
    explicit ModelSetupPort(AppModel &model, QObject *parent = nullptr);

    AppSettings &settings() override;
    void recheckAIProvider() override;
    const QList<Project> &projects() const override;
    std::optional<Project> activeProject() const override;
    std::optional<QUuid> activeProjectID() const override;
    void setActiveProjectID(const QUuid &id) override;
    void addProject(const Project &project) override;
    void editProject(const QUuid &id, const std::function<void(Project &)> &change) override;
    Project createProject(const NewProjectChoices &choices) override;
    bool libraryWriteFailed() const override;
    QString libraryRoot() const override;
    std::optional<IssueProvider>
    connectedTracker(const std::optional<Project> &project) const override;
    QMap<RecordingSourceKind, QList<RecordingSourceOption>>
    loadCaptureSourceChoices(const QList<BrowserTab> &tabs) override;
    QMap<PermissionKind, bool> permissionStatus() const override;
    void refreshPermissions() override;
    bool isTrackerConnected(IssueProvider tracker) const override;
    QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(IssueProvider tracker) override;
    QString redactedFailure(const QString &text) const override;

private:
    AppModel &m_model;
};

} // namespace tollix
