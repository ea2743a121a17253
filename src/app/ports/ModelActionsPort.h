#pragma once

#include "app/ports/ActionsPort.h"

namespace tollix {

class AppModel;

// The actions page's port, answered by the model.
class ModelActionsPort final : public ActionsPort
{
    Q_OBJECT

public:
    explicit ModelActionsPort(AppModel &model, QObject *parent = nullptr);

    std::optional<Project> activeProject() const override;
    std::optional<Project> project(const QUuid &id) const override;
    bool isTrackerConnected(IssueProvider tracker) const override;
    std::optional<IssueProvider>
    connectedTracker(const std::optional<Project> &project) const override;
    QString trackerStatusText(IssueProvider tracker,
                              const std::optional<Project> &project) const override;
    bool isAmpConnected() const override;
    bool editProject(const QUuid &id, const std::function<void(Project &)> &change) override;
    std::function<QList<AgentCLI>()> agentScanner() const override;

private:
    AppModel &m_model;
};

} // namespace tollix
