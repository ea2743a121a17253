#pragma once

#include "app/ports/SetupPort.h"

namespace tollix {

class AppModel;

// The setup and new-project windows' port, answered by the model.
class ModelSetupPort final : public SetupPort
{
public:
    explicit ModelSetupPort(AppModel &model);

    void recheckAIProvider() override;
    std::optional<IssueProvider>
    connectedTracker(const std::optional<Project> &project) const override;
    bool isTrackerConnected(IssueProvider tracker) const override;
    void watchConnections(QObject *context, std::function<void()> changed) override;
    QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(IssueProvider tracker) override;
    QString redactedFailure(const QString &text) const override;
    QMap<RecordingSourceKind, QList<RecordingSourceOption>>
    loadCaptureSourceChoices(const QList<BrowserTab> &tabs) override;

private:
    AppModel &m_model;
};

} // namespace tollix
