#include "app/projects/ProjectsController.h"

#include "app/Toasts.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/InputEvent.h"
#include "platform/clock/Clock.h"
#include "storage/AppSettings.h"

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

ProjectsController::ProjectsController(CaptureLibrary &library, ProblemsController &problems,
                                       const ActiveRecording &activeRecording,
                                       AppSettings &settings, const platform::Clock &clock,
                                       ToastSink *toasts, QObject *parent)
    : QObject(parent), m_library(library), m_problems(problems), m_activeRecording(activeRecording),
      m_settings(settings), m_clock(clock), m_toasts(toasts)
{}

Project ProjectsController::createProject(const NewProjectChoices &choices)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = choices.name.trimmed();
    if (project.name.isEmpty())
        project.name = QStringLiteral("My Project");
    project.createdAt = m_clock.now();
    project.defaultAction = CaptureAction::issue;
    QList<Project> projects = m_library.projects();
    projects.append(project);
    m_library.setProjects(projects);
    m_library.setActiveProjectID(project.id);
    m_library.saveProjects();

    return m_library.editProject(project.id, [&](Project &stored) { choices.apply(stored); })
        .value_or(project);
}

void ProjectsController::setIssueTracker(const std::optional<IssueProvider> &provider,
                                         const QUuid &projectID)
{
    m_library.editProject(projectID, [&](Project &project) { project.issueProvider = provider; });
}

void ProjectsController::setFixTarget(const std::optional<FixTarget> &target,
                                      const Project &project)
{
    m_library.editProject(project.id, [&](Project &stored) { stored.fixTarget = target; });
}

void ProjectsController::renameProject(const QUuid &id, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    m_library.editProject(id, [&](Project &project) { project.name = trimmed; });
}

void ProjectsController::deleteProject(const QUuid &id)
{
    QList<Project> projects = m_library.projects();
    if (projects.size() < 2 || !m_library.projectWithID(id))
        return;
    // The same rule as the sidebar's recording mark: a session whose project
    // is gone records into the first project.
    if (m_activeRecording.projectID(m_library) == id) {
        showToast(toasts().refusal(QStringLiteral("Can't delete a project that is recording"),
                                   QStringLiteral("Stop the recording first"),
                                   QStringLiteral("record.circle")));
        return;
    }

    projects.removeIf([&id](const Project &project) { return project.id == id; });
    m_library.setProjects(projects);
    const QUuid fallback = projects.first().id;
    const std::optional<QString> failure = m_library.moveSessions(id, fallback);
    if (m_library.activeProjectID() == id)
        m_library.setActiveProjectID(fallback);
    m_library.saveProjects();
    // After the projects' save, whose success would clear it.
    if (failure)
        m_problems.reportLibraryWriteFailure(
            QStringLiteral("Moving the recordings of a deleted project failed: ") + *failure +
            QStringLiteral(". Check the disk has space and that the library folder is writable."));
}

void ProjectsController::muteErrors(const InputEvent &event, MutedErrorScope scope)
{
    if (!isErrorEvent(event.kind))
        return;
    const ErrorSignature signature = MutedErrors::signature(event);
    const auto project = m_library.activeProject();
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
