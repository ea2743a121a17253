#include "app/projects/ProjectsController.h"

#include "app/Toasts.h"
#include "app/projects/ProjectsHub.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/InputEvent.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QPointer>

namespace tollix {

namespace {

QString scopeLabel(MutedErrorScope scope)
{
    switch (scope) {
    case MutedErrorScope::exactError:
        return QStringLiteral("This exact error");
    case MutedErrorScope::scriptOrRequest:
        return QStringLiteral("This script or request");
    case MutedErrorScope::project:
        return QStringLiteral("All errors in this project");
    }
    return {};
}

bool isErrorEvent(InputEventKind kind)
{
    return kind == InputEventKind::consoleError || kind == InputEventKind::jsError ||
           kind == InputEventKind::networkError;
}

} // namespace

ProjectsController::ProjectsController(ProjectsHub &hub, const LibraryStore &store,
                                       AppSettings &settings, ToastSink *toasts, QObject *parent)
    : QObject(parent), m_hub(hub), m_store(store), m_settings(settings), m_toasts(toasts)
{}

void ProjectsController::setActiveProjectID(const std::optional<QUuid> &value)
{
    assignProperty(this, m_activeProjectID, value, &ProjectsController::activeProjectIDChanged);
    m_settings.setActiveProjectID(value ? value->toString(QUuid::WithoutBraces).toUpper()
                                        : QString());
}

std::optional<Project> ProjectsController::projectWithID(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    for (const Project &project : m_projects) {
        if (project.id == *id)
            return project;
    }
    return std::nullopt;
}

std::optional<Project> ProjectsController::projectForSession(const Session &session) const
{
    if (auto project = projectWithID(session.projectID))
        return project;
    if (m_projects.isEmpty())
        return std::nullopt;
    return m_projects.first();
}

std::optional<Project> ProjectsController::activeProject() const
{
    if (auto project = projectWithID(m_activeProjectID))
        return project;
    if (m_projects.isEmpty())
        return std::nullopt;
    return m_projects.first();
}

void ProjectsController::saveProjects()
{
    try {
        m_store.saveProjects(m_projects);
        m_unsaved = false;
        m_hub.retryUnsavedWrites();
    } catch (const LibraryError &error) {
        AppLog::store().error(QStringLiteral("Saving projects failed: %1"), error.description());
        m_unsaved = true;
        m_hub.scheduleUnsavedRetry();
        m_hub.reportLibraryWriteFailure(
            QStringLiteral("Saving your projects failed: ") + error.description() +
            QStringLiteral(". Your edits may not be saved. Check the disk "
                           "has space and that the library folder is "
                           "writable."));
    }
}

bool ProjectsController::retryUnsavedSave()
{
    if (!m_unsaved)
        return true;
    try {
        m_store.saveProjects(m_projects);
        m_unsaved = false;
    } catch (const LibraryError &) {
    }
    return !m_unsaved;
}

std::optional<Project> ProjectsController::editProject(const QUuid &id,
                                                       const std::function<void(Project &)> &change)
{
    QList<Project> projects = m_projects;
    for (Project &project : projects) {
        if (project.id != id)
            continue;
        change(project);
        const Project changed = project;
        setProjects(projects);
        saveProjects();
        return changed;
    }
    return std::nullopt;
}

Project ProjectsController::createProject(const NewProjectChoices &choices)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = choices.name.trimmed();
    if (project.name.isEmpty())
        project.name = QStringLiteral("My Project");
    project.createdAt = m_hub.now();
    project.defaultAction = CaptureAction::issue;
    QList<Project> projects = m_projects;
    projects.append(project);
    setProjects(projects);
    setActiveProjectID(project.id);
    saveProjects();

    return editProject(project.id, [&](Project &stored) { choices.apply(stored); })
        .value_or(project);
}

void ProjectsController::setIssueTracker(const std::optional<IssueProvider> &provider,
                                         const QUuid &projectID)
{
    editProject(projectID, [&](Project &project) { project.issueProvider = provider; });
}

void ProjectsController::setFixTarget(const std::optional<FixTarget> &target,
                                      const Project &project)
{
    editProject(project.id, [&](Project &stored) { stored.fixTarget = target; });
}

void ProjectsController::renameProject(const QUuid &id, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    for (Project &project : m_projects) {
        if (project.id != id)
            continue;
        project.name = trimmed;
        emit projectsChanged();
        saveProjects();
        return;
    }
}

void ProjectsController::deleteProject(const QUuid &id)
{
    if (m_projects.size() < 2 || !projectWithID(id))
        return;
    // The same rule as the sidebar's recording mark: a session whose project
    // is gone records into the first project.
    if (m_hub.recordingProjectID() == id) {
        showToast(toasts().refusal(QStringLiteral("Can't delete a project that is recording"),
                                   QStringLiteral("Stop the recording first"),
                                   QStringLiteral("record.circle")));
        return;
    }

    m_projects.removeIf([&id](const Project &project) { return project.id == id; });
    emit projectsChanged();
    const QUuid fallback = m_projects.first().id;
    const std::optional<QString> failure = m_hub.moveSessions(id, fallback);
    if (m_activeProjectID == id)
        setActiveProjectID(fallback);
    saveProjects();
    // After the projects' save, whose success would clear it.
    if (failure)
        m_hub.reportLibraryWriteFailure(
            QStringLiteral("Moving the recordings of a deleted project failed: ") + *failure +
            QStringLiteral(". Check the disk has space and that the library folder is writable."));
}

void ProjectsController::muteErrors(const InputEvent &event, MutedErrorScope scope)
{
    if (!isErrorEvent(event.kind))
        return;
    const ErrorSignature signature = MutedErrors::signature(event);
    const auto project = activeProject();
    const std::optional<QString> key = MutedErrors::key(
        signature, scope, project ? std::optional<QUuid>(project->id) : std::nullopt);
    if (!key)
        return;
    const QString added = *key;
    m_settings.changeMutedErrors([&added](MutedErrors &muted) { muted.keys.insert(added); });

    QPointer<ProjectsController> controller(this);
    showToast(toasts()
                  .notice(QStringLiteral("Won't suggest that again"), scopeLabel(scope),
                          QStringLiteral("bell.slash"), hexColor(u"8E8E93"), 5)
                  .withAction(QStringLiteral("Undo"), [controller, added] {
                      if (controller)
                          controller->persistMutedErrors(added);
                  }));
}

void ProjectsController::persistMutedErrors(const QString &key)
{
    m_settings.changeMutedErrors([&key](MutedErrors &muted) { muted.keys.remove(key); });
}

Toasts ProjectsController::toasts() const
{
    return Toasts(m_settings.toastPosition());
}

void ProjectsController::showToast(const Toast &toast)
{
    if (m_toasts)
        m_toasts->show(toast);
}

} // namespace tollix
