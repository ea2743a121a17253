#include "app/recording/ModelRecordingHub.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/permissions/PermissionsController.h"
#include "app/recording/ActiveRecording.h"

#include "app/AppModel.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/library/LibraryHealthController.h"
#include "app/markup/MarkupController.h"
#include "app/markup/MarkupOverlays.h"
#include "app/narration/NarrationController.h"
#include "app/narration/VoiceNoteController.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"

namespace tollix {

RecordingState ModelRecordingHub::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

void ModelRecordingHub::setRecordingState(RecordingState state)
{
    m_model.activeRecording().setRecordingState(state);
}

std::optional<QUuid> ModelRecordingHub::activeSessionID() const
{
    return m_model.activeRecording().activeSessionID();
}

void ModelRecordingHub::setActiveSessionID(const std::optional<QUuid> &id)
{
    m_model.activeRecording().setActiveSessionID(id);
}

std::optional<CaptureSource> ModelRecordingHub::activeSource() const
{
    return m_model.activeRecording().activeSource();
}

void ModelRecordingHub::setActiveSource(const std::optional<CaptureSource> &source)
{
    m_model.activeRecording().setActiveSource(source);
}

qint64 ModelRecordingHub::pendingCaptureCount() const
{
    return m_model.marking().pendingCaptureCount();
}

bool ModelRecordingHub::isLoadingLibrary() const
{
    return m_model.isLoadingLibrary();
}

void ModelRecordingHub::whenLibraryLoaded(std::function<void()> then)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&m_model, &AppModel::libraryLoadedChanged, &m_model,
                                   [then = std::move(then), connection] {
                                       QObject::disconnect(*connection);
                                       then();
                                   });
}

std::optional<Project> ModelRecordingHub::activeProject() const
{
    return m_model.library().activeProject();
}

void ModelRecordingHub::addActiveProject(const Project &project)
{
    QList<Project> projects = m_model.library().projects();
    projects.append(project);
    m_model.library().setProjects(projects);
    m_model.library().setActiveProjectID(project.id);
    m_model.library().saveProjects();
}

void ModelRecordingHub::setProjectSource(const QUuid &projectID, const QString &sourceKey,
                                         const QString &sourceDescription)
{
    m_model.library().editProject(projectID, [&](Project &stored) {
        stored.sourceKey = sourceKey;
        stored.sourceDescription = sourceDescription;
    });
}

void ModelRecordingHub::addSession(const Session &session)
{
    QList<Session> sessions = m_model.library().sessions();
    sessions.prepend(session);
    m_model.library().setSessions(sessions);
    m_model.activeRecording().setActiveSessionID(session.id);
    m_model.bugList().setSelectedSessionID(session.id);
}

std::optional<Session> ModelRecordingHub::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

void ModelRecordingHub::replaceSession(const Session &session)
{
    m_model.library().replaceSession(session);
}

QList<BugCapture> ModelRecordingHub::bugs() const
{
    return m_model.library().bugs();
}

void ModelRecordingHub::markFailed(const QUuid &id, const QString &message)
{
    m_model.library().setBugStatus(id, BugStatus::failed(message));
}

void ModelRecordingHub::refreshPermissions()
{
    m_model.permissions().refreshPermissions();
}

void ModelRecordingHub::reportProblem(const FixableProblem &problem, bool toastAllowed,
                                      double duration)
{
    m_model.fixableProblems().reportProblem(problem, toastAllowed, duration);
}

void ModelRecordingHub::clearProblem(FixableProblem::Key key)
{
    m_model.fixableProblems().clearProblem(key);
}

void ModelRecordingHub::recordingWritesChanged(const std::optional<QString> &failure)
{
    m_model.libraryHealth().recordingWritesChanged(failure);
}

void ModelRecordingHub::startBrowserCapture(const CaptureSource &source)
{
    m_model.browserCapture().startRecording(source);
}

void ModelRecordingHub::stopBrowserCapture()
{
    m_model.browserCapture().setBrowserConnected(false);
    m_model.browserCapture().stopRecording();
}

void ModelRecordingHub::checkBrowserConnection(const QUuid &sessionID)
{
    m_model.browserCapture().checkConnection(sessionID);
}

void ModelRecordingHub::resetAutoMark()
{
    m_model.browserCapture().setLastAutoMarkHost(0);
}

void ModelRecordingHub::startNarration(const Session &session)
{
    m_model.narration().startNarration(session, false);
}

void ModelRecordingHub::takeDownNarration()
{
    m_model.narration().takeDownNarration();
}

QCoro::Task<void> ModelRecordingHub::finishVoiceNote()
{
    VoiceNoteController &voiceNotes = m_model.voiceNotes();
    if (voiceNotes.isRecordingVoiceNote())
        co_await voiceNotes.transcribeVoiceNote();
}

void ModelRecordingHub::putAwayRecordingTools()
{
    m_model.markup().putAwayRecordingTools();
    m_model.narration().setHandsFreeActive(false);
}

void ModelRecordingHub::clearDrawings()
{
    if (m_model.m_services.markup)
        m_model.m_services.markup->clearDrawing();
}

void ModelRecordingHub::requestSourcePicker()
{
    emit m_model.sourcePickerRequested();
}

} // namespace tollix
