#include "app/ports/ModelTrackerConnectPort.h"

#include "app/AppModel.h"
#include "app/filing/FilingController.h"
#include "app/library/CaptureLibrary.h"
#include "app/projects/ProjectsController.h"
#include "trackers/model/TrackerClient.h"

namespace tollix {

ModelTrackerConnectPort::ModelTrackerConnectPort(AppModel &model) : m_model(model) {}

AppSettings &ModelTrackerConnectPort::settings()
{
    return m_model.settings();
}

const QList<Project> &ModelTrackerConnectPort::projects() const
{
    return m_model.library().projects();
}

std::optional<Project> ModelTrackerConnectPort::activeProject() const
{
    return m_model.library().activeProject();
}

void ModelTrackerConnectPort::editProject(const QUuid &id,
                                          const std::function<void(Project &)> &change)
{
    m_model.library().editProject(id, change);
}

void ModelTrackerConnectPort::setIssueTracker(IssueProvider provider, const QUuid &projectID)
{
    m_model.projectsController().setIssueTracker(provider, projectID);
}

bool ModelTrackerConnectPort::isTrackerConnected(IssueProvider tracker) const
{
    return m_model.filing().isTrackerConnected(tracker);
}

std::shared_ptr<const TrackerCredentialStore>
ModelTrackerConnectPort::trackerCredentialStore() const
{
    return m_model.filing().trackerCredentialStore();
}

QCoro::Task<std::shared_ptr<TrackerClient>>
ModelTrackerConnectPort::makeTracker(IssueProvider tracker)
{
    return m_model.filing().makeTracker(tracker);
}

std::optional<QString> ModelTrackerConnectPort::disconnectTracker(IssueProvider tracker)
{
    return m_model.filing().disconnectTracker(tracker);
}

QString ModelTrackerConnectPort::redactedFailure(const QString &text) const
{
    return m_model.filing().redactedFailure(text);
}

} // namespace tollix
