#pragma once

#include "app/recording/RecordingHub.h"
#include "support/FindByID.h"

#include <QList>
#include <QMap>
#include <QStringList>

namespace tollix::test {

// The rest of the model as the recording sees it: shared recording state,
// sessions, captures and projects the test sets, and a record of what the
// recording asked of the other features.
class FakeRecordingHub final : public RecordingHub
{
public:
    RecordingState recordingState() const override { return state; }
    void setRecordingState(RecordingState value) override
    {
        state = value;
        states.append(value);
    }
    std::optional<QUuid> activeSessionID() const override { return sessionID; }
    void setActiveSessionID(const std::optional<QUuid> &id) override { sessionID = id; }
    std::optional<CaptureSource> activeSource() const override { return source; }
    void setActiveSource(const std::optional<CaptureSource> &value) override { source = value; }
    qint64 pendingCaptureCount() const override { return pendingCaptures; }

    bool isLoadingLibrary() const override { return loadingLibrary; }
    void whenLibraryLoaded(std::function<void()> then) override
    {
        afterLoad.append(std::move(then));
    }
    // Ends the library load the test began with loadingLibrary.
    void finishLibraryLoad()
    {
        loadingLibrary = false;
        for (const auto &then : std::exchange(afterLoad, {}))
            then();
    }

    std::optional<Project> activeProject() const override
    {
        for (const Project &project : projects)
            if (project.id == activeProjectID)
                return project;
        return std::nullopt;
    }
    void addActiveProject(const Project &project) override
    {
        projects.append(project);
        activeProjectID = project.id;
    }
    void setProjectSource(const QUuid &projectID, const QString &sourceKey,
                          const QString &sourceDescription) override
    {
        for (Project &project : projects) {
            if (project.id == projectID) {
                project.sourceKey = sourceKey;
                project.sourceDescription = sourceDescription;
            }
        }
    }

    void addSession(const Session &session) override
    {
        sessions.prepend(session);
        sessionID = session.id;
    }
    std::optional<Session> session(const QUuid &id) const override
    {
        return test::withID(sessions, id);
    }
    void replaceSession(const Session &session) override
    {
        for (Session &kept : sessions)
            if (kept.id == session.id)
                kept = session;
    }
    QList<BugCapture> bugs() const override { return captures; }
    void markFailed(const QUuid &id, const QString &message) override
    {
        failed.insert(id, message);
    }

    void refreshPermissions() override { ++permissionReads; }
    void reportProblem(const FixableProblem &problem, bool, double) override
    {
        problems.insert(problem.key, problem);
    }
    void clearProblem(FixableProblem::Key key) override { problems.remove(key); }
    void recordingWritesChanged(const std::optional<QString> &failure) override
    {
        writeFailures.append(failure);
    }

    void startBrowserCapture(const CaptureSource &) override { calls.append("browser on"); }
    void stopBrowserCapture() override { calls.append("browser off"); }
    void checkBrowserConnection(const QUuid &) override { calls.append("browser check"); }
    void resetAutoMark() override { calls.append("auto-mark reset"); }
    void startNarration(const Session &) override { calls.append("narration on"); }
    void takeDownNarration() override { calls.append("narration off"); }
    QCoro::Task<void> finishVoiceNote() override
    {
        calls.append("voice note done");
        co_return;
    }
    void putAwayRecordingTools() override { calls.append("tools away"); }
    void clearDrawings() override { calls.append("drawings cleared"); }
    void requestSourcePicker() override { ++sourcePickerRequests; }

    RecordingState state = RecordingState::idle;
    QList<RecordingState> states;
    std::optional<QUuid> sessionID;
    std::optional<CaptureSource> source;
    qint64 pendingCaptures = 0;
    bool loadingLibrary = false;
    QList<std::function<void()>> afterLoad;
    QList<Project> projects;
    std::optional<QUuid> activeProjectID;
    QList<Session> sessions;
    QList<BugCapture> captures;
    QMap<QUuid, QString> failed;
    int permissionReads = 0;
    QMap<FixableProblem::Key, FixableProblem> problems;
    QList<std::optional<QString>> writeFailures;
    QStringList calls;
    int sourcePickerRequests = 0;
};

} // namespace tollix::test
