#include "app/ports/ModelSetupPort.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/filing/FilingController.h"
#include "app/recording/RecordingController.h"
#include "trackers/model/TrackerClient.h"

namespace tollix {

ModelSetupPort::ModelSetupPort(AppModel &model) : m_model(model) {}

void ModelSetupPort::recheckAIProvider()
{
    m_model.analysis().recheckAIProvider();
}

std::optional<IssueProvider>
ModelSetupPort::connectedTracker(const std::optional<Project> &project) const
{
    return m_model.filing().connectedTracker(project);
}

bool ModelSetupPort::isTrackerConnected(IssueProvider tracker) const
{
    return m_model.filing().isTrackerConnected(tracker);
}

QCoro::Task<std::shared_ptr<TrackerClient>> ModelSetupPort::makeTracker(IssueProvider tracker)
{
    return m_model.filing().makeTracker(tracker);
}

void ModelSetupPort::watchConnections(QObject *context, std::function<void()> changed)
{
    m_model.filing().watchConnections(context, std::move(changed));
}

QString ModelSetupPort::redactedFailure(const QString &text) const
{
    return m_model.filing().redactedFailure(text);
}

QMap<RecordingSourceKind, QList<RecordingSourceOption>>
ModelSetupPort::loadCaptureSourceChoices(const QList<BrowserTab> &tabs)
{
    return m_model.recording().loadCaptureSourceChoices(tabs);
}

} // namespace tollix
