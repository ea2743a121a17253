#include "app/ports/ModelActionsPort.h"

#include "ai/AgentCLIScanner.h"
#include "app/AppModel.h"
#include "app/filing/FilingController.h"
#include "app/library/CaptureLibrary.h"
#include "app/projects/ProjectsController.h"
#include "storage/AppSettings.h"

namespace tollix {

ModelActionsPort::ModelActionsPort(AppModel &model, QObject *parent)
    : ActionsPort(parent), m_model(model)
{
    connect(&model.library(), &CaptureLibrary::projectsChanged, this,
            &ActionsPort::projectsChanged);
    connect(&model.library(), &CaptureLibrary::activeProjectIDChanged, this,
            &ActionsPort::activeProjectChanged);
    connect(&model.settings(), &AppSettings::ampCLIPathChanged, this,
            &ActionsPort::ampConnectionChanged);
}

std::optional<Project> ModelActionsPort::activeProject() const
{
    return m_model.library().activeProject();
}

std::optional<Project> ModelActionsPort::project(const QUuid &id) const
{
    return m_model.library().projectWithID(id);
}

bool ModelActionsPort::isTrackerConnected(IssueProvider tracker) const
{
    return m_model.filing().isTrackerConnected(tracker);
}

std::optional<IssueProvider>
ModelActionsPort::connectedTracker(const std::optional<Project> &project) const
{
    return m_model.filing().connectedTracker(project);
}

QString ModelActionsPort::trackerStatusText(IssueProvider tracker,
                                            const std::optional<Project> &project) const
{
    return m_model.filing().trackerStatusText(tracker, project);
}

bool ModelActionsPort::isAmpConnected() const
{
    return !m_model.settings().ampCLIPath().isEmpty();
}

bool ModelActionsPort::editProject(const QUuid &id, const std::function<void(Project &)> &change)
{
    return m_model.library().editProject(id, change).has_value();
}

std::function<QList<AgentCLI>()> ModelActionsPort::agentScanner() const
{
    return &AgentCLIScanner::scan;
}

} // namespace tollix
