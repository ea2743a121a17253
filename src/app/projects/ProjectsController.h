#pragma once

#include "model/MutedErrors.h"
#include "model/NewProjectChoices.h"
#include "model/ObservableProperty.h"
#include "model/Project.h"
#include "model/Session.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

class AppSettings;
class LibraryStore;
class ProjectsHub;
class ToastSink;
class Toasts;
struct InputEvent;
struct Toast;

// The library's projects and the active one: finding them, the one way to
// edit one, deleting one, writing projects.json (kept for a later try when
// the write fails), and the errors muted per project. Main thread.
class ProjectsController : public QObject
{
    Q_OBJECT

public:
    // toasts may be null: nothing is shown then.
    ProjectsController(ProjectsHub &hub, const LibraryStore &store, AppSettings &settings,
                       ToastSink *toasts, QObject *parent = nullptr);

    // Every project, as kept in projects.json.
    TOLLIX_OBSERVABLE(QList<Project>, projects, setProjects)
    // The project new recordings and captures belong to.
    const std::optional<QUuid> &activeProjectID() const { return m_activeProjectID; }
    // Sets the field and writes the id's upper-case text (empty for none)
    // to the setting, also when the value is unchanged.
    void setActiveProjectID(const std::optional<QUuid> &value);

    std::optional<Project> projectWithID(const std::optional<QUuid> &id) const;
    // The session's project; a session without one, or whose project was
    // deleted, belongs to the first project.
    std::optional<Project> projectForSession(const Session &session) const;
    // The active project, else the first, else none.
    std::optional<Project> activeProject() const;

    // Writes projects.json; a failure becomes the library problem and the
    // list is written again later.
    void saveProjects();
    // Writes the list again when an earlier write failed; gives whether
    // nothing is left unsaved.
    bool retryUnsavedSave();

    // Changes one project and stores the project list: the one way to edit
    // a project. Gives the project as changed; none when there is no such
    // project, and nothing is stored then.
    std::optional<Project> editProject(const QUuid &id,
                                       const std::function<void(Project &)> &change);
    // A new project with the choices, made active and saved.
    Project createProject(const NewProjectChoices &choices);
    void setIssueTracker(const std::optional<IssueProvider> &provider, const QUuid &projectID);
    void setFixTarget(const std::optional<FixTarget> &target, const Project &project);
    void renameProject(const QUuid &id, const QString &name);
    // Moves the project's sessions to the first remaining project; refused
    // for the last project and for the one being recorded.
    void deleteProject(const QUuid &id);

    // Stops suggesting the error event (and those like it, by scope); the
    // toast offers to undo it.
    void muteErrors(const InputEvent &event, MutedErrorScope scope);
    // Takes one mute key out again (undo, unmute).
    void persistMutedErrors(const QString &key);

signals:
    void activeProjectIDChanged();

private:
    Toasts toasts() const;
    void showToast(const Toast &toast);

    ProjectsHub &m_hub;
    const LibraryStore &m_store;
    AppSettings &m_settings;
    ToastSink *m_toasts;
    std::optional<QUuid> m_activeProjectID;
    bool m_unsaved = false;
};

} // namespace tollix
