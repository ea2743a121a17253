#pragma once

#include "model/MutedErrors.h"
#include "model/NewProjectChoices.h"
#include "model/Project.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

class ActiveRecording;
class AppSettings;
class CaptureLibrary;
class ProblemsController;
class ToastSink;
class Toasts;
struct InputEvent;
struct Toast;

namespace platform {
class Clock;
} // namespace platform

// What the user does with projects: making one, its tracker and fix target,
// renaming and deleting one, and the errors muted per project. The list,
// the active project and their writes are the capture library's. Main
// thread.
class ProjectsController : public QObject
{
    Q_OBJECT

public:
    // toasts may be null: nothing is shown then.
    ProjectsController(CaptureLibrary &library, ProblemsController &problems,
                       const ActiveRecording &activeRecording, AppSettings &settings,
                       const platform::Clock &clock, ToastSink *toasts, QObject *parent = nullptr);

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

private:
    Toasts toasts() const;
    void showToast(const Toast &toast);

    CaptureLibrary &m_library;
    ProblemsController &m_problems;
    const ActiveRecording &m_activeRecording;
    AppSettings &m_settings;
    const platform::Clock &m_clock;
    ToastSink *m_toasts;
};

} // namespace tollix
