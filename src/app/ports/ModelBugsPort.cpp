#include "app/ports/ModelBugsPort.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/library/CaptureLibrary.h"
#include "app/permissions/PermissionsController.h"
#include "app/recording/ActiveRecording.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/library/BugFilesController.h"
#include "app/library/BugListController.h"
#include "app/marking/MarkingController.h"
#include "app/ports/ModelDetailPort.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/RecordingController.h"

namespace tollix {

ModelBugsPort::ModelBugsPort(AppModel &model, QObject *parent) : BugsPort(parent), m_model(model)
{
    connect(&model.library(), &CaptureLibrary::projectsChanged, this, &BugsPort::projectsChanged);
    connect(&model.library(), &CaptureLibrary::activeProjectIDChanged, this,
            &BugsPort::activeProjectIDChanged);
    connect(&model.library(), &CaptureLibrary::sessionsChanged, this, &BugsPort::sessionsChanged);
    connect(&model.library(), &CaptureLibrary::bugsChanged, this, &BugsPort::bugsChanged);
    connect(&model.bugList(), &BugListController::selectedProjectIDChanged, this,
            &BugsPort::selectedProjectIDChanged);
    connect(&model.bugList(), &BugListController::selectedBugIDChanged, this,
            &BugsPort::selectedBugIDChanged);
    connect(&model, &AppModel::cinemaModeChanged, this, &BugsPort::cinemaModeChanged);
    connect(&model.activeRecording(), &ActiveRecording::recordingStateChanged, this,
            &BugsPort::recordingStateChanged);
    connect(&model.activeRecording(), &ActiveRecording::activeSourceChanged, this,
            &BugsPort::activeSourceChanged);
    connect(&model.activeRecording(), &ActiveRecording::activeSessionIDChanged, this,
            &BugsPort::activeSessionIDChanged);
    connect(&model.recording(), &RecordingController::bufferedSecondsChanged, this,
            &BugsPort::bufferedSecondsChanged);
    connect(&model.recording(), &RecordingController::lastErrorChanged, this,
            &BugsPort::lastErrorChanged);
    connect(&model.fixableProblems(), &ProblemsController::problemsChanged, this,
            &BugsPort::problemsChanged);
    connect(&model.permissions(), &PermissionsController::permissionStatusChanged, this,
            &BugsPort::permissionStatusChanged);
    connect(&model.browserCapture(), &BrowserCaptureController::browserConnectedChanged, this,
            &BugsPort::browserConnectedChanged);
    connect(&model, &AppModel::aiCredentialsChanged, this, &BugsPort::aiCredentialsChanged);
    // Made after the connections above, so the detail hears of a change
    // after the window has acted on it.
    m_detail = new ModelDetailPort(model, this);
}

AppSettings &ModelBugsPort::settings() const
{
    return m_model.settings();
}

DetailPort &ModelBugsPort::detail()
{
    return *m_detail;
}

QList<Project> ModelBugsPort::projects() const
{
    return m_model.library().projects();
}

std::optional<Project> ModelBugsPort::projectWithID(const std::optional<QUuid> &id) const
{
    return m_model.library().projectWithID(id);
}

std::optional<Project> ModelBugsPort::activeProject() const
{
    return m_model.library().activeProject();
}

void ModelBugsPort::setActiveProjectID(const std::optional<QUuid> &id)
{
    m_model.library().setActiveProjectID(id);
}

std::optional<Project> ModelBugsPort::projectForSession(const Session &session) const
{
    return m_model.library().projectForSession(session);
}

std::optional<Session> ModelBugsPort::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

QList<BugCapture> ModelBugsPort::bugs() const
{
    return m_model.library().bugs();
}

std::optional<BugCapture> ModelBugsPort::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

const BugCapture *ModelBugsPort::bugInPlace(const QUuid &id) const
{
    return m_model.library().bugInPlace(id);
}

QList<qsizetype> ModelBugsPort::visibleBugPositionsInProject(const QUuid &projectID) const
{
    return m_model.bugList().visibleBugPositionsInProject(projectID);
}

QHash<QUuid, qsizetype> ModelBugsPort::visibleBugCountsByProject() const
{
    return m_model.bugList().visibleBugCountsByProject();
}

std::optional<QString> ModelBugsPort::thumbnailPath(const BugCapture &capture) const
{
    return m_model.bugList().thumbnailPath(capture);
}

void ModelBugsPort::renameProject(const QUuid &id, const QString &name)
{
    m_model.projectsController().renameProject(id, name);
}

void ModelBugsPort::deleteProject(const QUuid &id)
{
    m_model.projectsController().deleteProject(id);
}

void ModelBugsPort::openNewProjectWindow()
{
    m_model.openNewProjectWindow();
}

void ModelBugsPort::deleteBug(const QUuid &id)
{
    m_model.library().deleteBug(id);
}

void ModelBugsPort::reanalyze(const QUuid &id)
{
    m_model.analysis().reanalyze(id);
}

void ModelBugsPort::revealInFinder(const QUuid &id)
{
    m_model.bugFiles().revealInFinder(id);
}

void ModelBugsPort::selectBug(const BugCapture &capture)
{
    m_model.bugList().selectBug(capture);
}

void ModelBugsPort::revealBug(const BugCapture &capture)
{
    m_model.bugList().revealBug(capture);
}

void ModelBugsPort::setSettingsTab(SettingsTab tab)
{
    m_model.setSettingsTab(tab);
}

std::optional<QUuid> ModelBugsPort::selectedProjectID() const
{
    return m_model.bugList().selectedProjectID();
}

void ModelBugsPort::setSelectedProjectID(const std::optional<QUuid> &id)
{
    m_model.bugList().setSelectedProjectID(id);
}

std::optional<QUuid> ModelBugsPort::selectedBugID() const
{
    return m_model.bugList().selectedBugID();
}

void ModelBugsPort::setSelectedBugID(const std::optional<QUuid> &id)
{
    m_model.bugList().setSelectedBugID(id);
}

bool ModelBugsPort::cinemaMode() const
{
    return m_model.cinemaMode();
}

RecordingState ModelBugsPort::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

std::optional<QString> ModelBugsPort::activeSourceName() const
{
    if (const std::optional<CaptureSource> &source = m_model.activeRecording().activeSource())
        return RecordingController::displayName(*source);
    return std::nullopt;
}

std::optional<QUuid> ModelBugsPort::activeSessionID() const
{
    return m_model.activeRecording().activeSessionID();
}

std::optional<QUuid> ModelBugsPort::recordingProjectID() const
{
    return m_model.bugList().recordingProjectID();
}

double ModelBugsPort::bufferedSeconds() const
{
    return m_model.recording().bufferedSeconds();
}

std::optional<QString> ModelBugsPort::lastError() const
{
    return m_model.recording().lastError();
}

void ModelBugsPort::markBug()
{
    m_model.marking().markBug();
}

void ModelBugsPort::stopRecording()
{
    m_model.recording().stopRecording();
}

QMap<FixableProblem::Key, FixableProblem> ModelBugsPort::problems() const
{
    return m_model.fixableProblems().problems();
}

void ModelBugsPort::clearProblem(FixableProblem::Key key)
{
    m_model.fixableProblems().clearProblem(key);
}

void ModelBugsPort::openProblemPlace(const FixableProblem::Place &place)
{
    m_model.openProblemPlace(place);
}

bool ModelBugsPort::screenRecordingAllowed() const
{
    return m_model.permissions().permissionStatus().value(PermissionKind::screenRecording, false);
}

void ModelBugsPort::refreshPermissions()
{
    m_model.permissions().refreshPermissions();
}

bool ModelBugsPort::browserConnected() const
{
    return m_model.browserCapture().browserConnected();
}

} // namespace tollix
