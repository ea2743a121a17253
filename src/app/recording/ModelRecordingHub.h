#pragma once

#include "app/recording/RecordingHub.h"

namespace tollix {

class AppModel;

// The recording's view of the model. Main thread.
class ModelRecordingHub : public RecordingHub
{
public:
    explicit ModelRecordingHub(AppModel &model) : m_model(model) {}

    RecordingState recordingState() const override;
    void setRecordingState(RecordingState state) override;
    std::optional<QUuid> activeSessionID() const override;
    void setActiveSessionID(const std::optional<QUuid> &id) override;
    std::optional<CaptureSource> activeSource() const override;
    void setActiveSource(const std::optional<CaptureSource> &source) override;
    qint64 pendingCaptureCount() const override;
    bool isLoadingLibrary() const override;
    void whenLibraryLoaded(std::function<void()> then) override;
    std::optional<Project> activeProject() const override;
    void addActiveProject(const Project &project) override;
    void setProjectSource(const QUuid &projectID, const QString &sourceKey,
                          const QString &sourceDescription) override;
    void addSession(const Session &session) override;
    std::optional<Session> session(const QUuid &id) const override;
    void replaceSession(const Session &session) override;
    QList<BugCapture> bugs() const override;
    void markFailed(const QUuid &id, const QString &message) override;
    void refreshPermissions() override;
    void reportProblem(const FixableProblem &problem, bool toastAllowed, double duration) override;
    void clearProblem(FixableProblem::Key key) override;
    void recordingWritesChanged(const std::optional<QString> &failure) override;
    void startBrowserCapture(const CaptureSource &source) override;
    void stopBrowserCapture() override;
    void checkBrowserConnection(const QUuid &sessionID) override;
    void resetAutoMark() override;
    void startNarration(const Session &session) override;
    void takeDownNarration() override;
    QCoro::Task<void> finishVoiceNote() override;
    void putAwayRecordingTools() override;
    void clearDrawings() override;
    void requestSourcePicker() override;

private:
    AppModel &m_model;
};

} // namespace tollix
