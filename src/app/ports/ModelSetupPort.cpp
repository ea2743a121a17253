#include "app/ports/ModelSetupPort.h"
#include "app/library/CaptureLibrary.h"
#include "app/permissions/PermissionsController.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/filing/FilingController.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/RecordingController.h"
#include "storage/LibraryStore.h"
#include "trackers/model/TrackerClient.h"

namespace tollix {

ModelSetupPort::ModelSetupPort(AppModel &model, QObject *parent) : SetupPort(parent), m_model(model)
{
    connect(&model.library(), &CaptureLibrary::projectsChanged, this, &SetupPort::projectsChanged);
    connect(&model.permissions(), &PermissionsController::permissionStatusChanged, this,
            &SetupPort::permissionStatusChanged);
}

AppSettings &ModelSetupPort::settings()
{
    return m_model.settings();
}

void ModelSetupPort::recheckAIProvider()
{
    m_model.analysis().recheckAIProvider();
}

const QList<Project> &ModelSetupPort::projects() const
{
    return m_model.library().projects();
}

std::optional<Project> ModelSetupPort::activeProject() const
{
    return m_model.library().activeProject();
}

std::optional<QUuid> ModelSetupPort::activeProjectID() const
{
    return m_model.library().activeProjectID();
}

void ModelSetupPort::setActiveProjectID(const QUuid &id)
{
    m_model.library().setActiveProjectID(id);
}

void ModelSetupPort::addProject(const Project &project)
{
    QList<Project> projects = m_model.library().projects();
    projects.append(project);
    m_model.library().setProjects(projects);
    m_model.library().setActiveProjectID(project.id);
    m_model.library().saveProjects();
}

void ModelSetupPort::editProject(const QUuid &id, const std::function<void(Project &)> &change)
{
    m_model.library().editProject(id, change);
}

Project ModelSetupPort::createProject(const NewProjectChoices &choices)
{
    return m_model.projectsController().createProject(choices);
}

bool ModelSetupPort::libraryWriteFailed() const
{
    return m_model.fixableProblems().problems().contains(FixableProblem::Key::library);
}

QString ModelSetupPort::libraryRoot() const
{
    return m_model.store().root();
}

std::optional<IssueProvider>
ModelSetupPort::connectedTracker(const std::optional<Project> &project) const
{
    return m_model.filing().connectedTracker(project);
}

QMap<RecordingSourceKind, QList<RecordingSourceOption>>
ModelSetupPort::loadCaptureSourceChoices(const QList<BrowserTab> &tabs)
{
    return m_model.recording().loadCaptureSourceChoices(tabs);
}

QMap<PermissionKind, bool> ModelSetupPort::permissionStatus() const
{
    return m_model.permissions().permissionStatus();
}

void ModelSetupPort::refreshPermissions()
{
    m_model.permissions().refreshPermissions();
}

bool ModelSetupPort::isTrackerConnected(IssueProvider tracker) const
{
    return m_model.filing().isTrackerConnected(tracker);
}

QCoro::Task<std::shared_ptr<TrackerClient>> ModelSetupPort::makeTracker(IssueProvider tracker)
{
    return m_model.filing().makeTracker(tracker);
}

QString ModelSetupPort::redactedFailure(const QString &text) const
{
    return m_model.filing().redactedFailure(text);
}

} // namespace tollix
