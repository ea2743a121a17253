#include "app/AppModel.h"

#include "app/ProblemsController.h"
#include "app/Toasts.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/MutedErrors.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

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

std::optional<Project> AppModel::editProject(const QUuid &id,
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

void AppModel::renameProject(const QUuid &id, const QString &name)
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

void AppModel::deleteProject(const QUuid &id)
{
    if (m_projects.size() < 2 || !projectWithID(id))
        return;
    // The same rule as the sidebar's recording mark: a session whose project
    // is gone records into the first project.
    if (recordingProjectID() == id) {
        showToast(toasts().refusal(QStringLiteral("Can't delete a project that is recording"),
                                   QStringLiteral("Stop the recording first"),
                                   QStringLiteral("record.circle")));
        return;
    }

    m_projects.removeIf([&id](const Project &project) { return project.id == id; });
    emit projectsChanged();
    const QUuid fallback = m_projects.first().id;

    bool moved = false;
    std::optional<QString> failure;
    for (Session &session : m_sessions) {
        if (session.projectID != id)
            continue;
        session.projectID = fallback;
        moved = true;
        try {
            m_store.saveSession(session);
        } catch (const LibraryError &error) {
            // Unwritten, its captures would belong to no project after a restart.
            AppLog::store().error(QStringLiteral("Moving session %1 failed: %2"), session.name,
                                  error.description());
            keepSessionUnsaved(session.id);
            failure = error.description();
        }
    }
    if (moved)
        emit sessionsChanged();
    if (m_activeProjectID == id)
        setActiveProjectID(fallback);
    saveProjects();
    // After the projects' save, whose success would clear it.
    if (failure)
        fixableProblems().reportLibraryWriteFailure(
            QStringLiteral("Moving the recordings of a deleted project failed: ") + *failure +
            QStringLiteral(". Check the disk has space and that the library folder is writable."));
}

void AppModel::muteErrors(const InputEvent &event, MutedErrorScope scope)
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

    QPointer<AppModel> model(this);
    showToast(toasts()
                  .notice(QStringLiteral("Won't suggest that again"), scopeLabel(scope),
                          QStringLiteral("bell.slash"), hexColor(u"8E8E93"), 5)
                  .withAction(QStringLiteral("Undo"), [model, added] {
                      if (model)
                          model->persistMutedErrors(added);
                  }));
}

void AppModel::persistMutedErrors(const QString &key)
{
    m_settings.changeMutedErrors([&key](MutedErrors &muted) { muted.keys.remove(key); });
}

} // namespace tollix
