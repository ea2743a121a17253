#pragma once

#include "app/problems/FixableProblem.h"
#include "input/RecordingState.h"
#include "model/BugCapture.h"
#include "model/CaptureSource.h"
#include "model/Project.h"
#include "model/Session.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace tollix {

// What the recording needs of the rest of the model: the recording's shared
// state (its state, session and source, which every feature reads), the
// library's sessions, captures and projects, the features that run beside a
// recording (the browser, narration, voice notes, markup), and the problems
// the user is told about. Main thread.
class RecordingHub
{
public:
    virtual ~RecordingHub() = default;

    virtual RecordingState recordingState() const = 0;
    virtual void setRecordingState(RecordingState state) = 0;
    virtual std::optional<QUuid> activeSessionID() const = 0;
    virtual void setActiveSessionID(const std::optional<QUuid> &id) = 0;
    virtual std::optional<CaptureSource> activeSource() const = 0;
    virtual void setActiveSource(const std::optional<CaptureSource> &source) = 0;
    // Captures still being exported and saved.
    virtual qint64 pendingCaptureCount() const = 0;

    // The library is being loaded at start-up; then runs once it is in.
    virtual bool isLoadingLibrary() const = 0;
    virtual void whenLibraryLoaded(std::function<void()> then) = 0;

    virtual std::optional<Project> activeProject() const = 0;
    // Adds the project, makes it active and writes the projects.
    virtual void addActiveProject(const Project &project) = 0;
    // Remembers what the project records.
    virtual void setProjectSource(const QUuid &projectID, const QString &sourceKey,
                                  const QString &sourceDescription) = 0;

    // Puts the new session first in the library and selects it.
    virtual void addSession(const Session &session) = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    // Replaces the session with the same id and writes its session.json; a
    // failed write leaves it in memory for the session's next write.
    virtual void replaceSession(const Session &session) = 0;
    virtual QList<BugCapture> bugs() const = 0;
    virtual void markFailed(const QUuid &id, const QString &message) = 0;

    virtual void refreshPermissions() = 0;
    virtual void reportProblem(const FixableProblem &problem, bool toastAllowed,
                               double duration) = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
    // The rolling recording cannot write its segments (failure), or writes
    // again (none).
    virtual void recordingWritesChanged(const std::optional<QString> &failure) = 0;

    // The debugging browser during the recording of source.
    virtual void startBrowserCapture(const CaptureSource &source) = 0;
    virtual void stopBrowserCapture() = 0;
    virtual void checkBrowserConnection(const QUuid &sessionID) = 0;
    // A new recording may mark on browser errors at once.
    virtual void resetAutoMark() = 0;
    virtual void startNarration(const Session &session) = 0;
    // Narration stopped, pending speech captured.
    virtual void takeDownNarration() = 0;
    // Ends a running voice note, its text transcribed.
    virtual QCoro::Task<void> finishVoiceNote() = 0;
    // Puts away the frozen picture, the drawing overlay and talk to capture.
    virtual void putAwayRecordingTools() = 0;
    // Removes every drawing from the screen.
    virtual void clearDrawings() = 0;
    // Asks the user what to record.
    virtual void requestSourcePicker() = 0;
};

} // namespace tollix
