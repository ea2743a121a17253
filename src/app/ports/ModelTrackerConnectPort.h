#pragma once

#include "app/ports/TrackerConnectPort.h"

namespace tollix {

class AppModel;

// The tracker connect sheet's port, answered by the model.
class ModelTrackerConnectPort final : public TrackerConnectPort
{
public:
    explicit ModelTrackerConnectPort(AppModel &model);

    AppSettings &settings() override;
    const QList<Project> &projects() const override;
    std::optional<Project> activeProject() const override;
    void editProject(const QUuid &id, const std::function<void(Project &)> &change) override;
    void setIssueTracker(IssueProvider provider, const QUuid &projectID) override;
    bool isTrackerConnected(IssueProvider tracker) const override;
    std::shared_ptr<const TrackerCredentialStore> trackerCredentialStore() const override;
    QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(IssueProvider tracker) override;
    std::optional<QString> disconnectTracker(IssueProvider tracker) override;
    QString redactedFailure(const QString &text) const override;

private:
    AppModel &m_model;
};

} // namespace tollix
