#pragma once

#include "app/ports/TrayPort.h"

namespace tollix::test {

// The tray's port over plain fields: setters announce their change as the
// model would; the commands are counted.
class FakeTrayPort final : public TrayPort
{
public:
    RecordingState state = RecordingState::idle;
    bool fake = false;
    bool captureActivity = false;
    bool analysisInProgress = false;
    qint64 savedForLater = 0;
    QString leader;
    ToastPosition toastPosition = ToastPosition::topRight;
    QList<Project> projectList;
    std::optional<QUuid> activeID;

    int marks = 0;
    int starts = 0;
    int stops = 0;
    int toolWheels = 0;

    void setRecordingState(RecordingState value)
    {
        state = value;
        emit statusChanged();
    }
    void setCaptureActivity(bool value)
    {
        captureActivity = value;
        emit statusChanged();
    }
    void setLeader(const QString &value)
    {
        leader = value;
        emit leaderKeyChanged();
    }

    RecordingState recordingState() const override { return state; }
    bool isFakeRecording() const override { return fake; }
    bool hasCaptureActivity() const override { return captureActivity; }
    bool hasAnalysisInProgress() const override { return analysisInProgress; }
    qint64 savedForLaterBugs() const override { return savedForLater; }
    QString leaderKey() const override { return leader; }
    Toasts toasts() const override { return Toasts(toastPosition); }
    QList<Project> projects() const override { return projectList; }
    std::optional<Project> activeProject() const override
    {
        for (const Project &project : projectList) {
            if (activeID && project.id == *activeID)
                return project;
        }
        return projectList.isEmpty() ? std::nullopt : std::optional<Project>(projectList.first());
    }
    void setActiveProjectID(const QUuid &id) override { activeID = id; }
    void markBug() override { ++marks; }
    void startRecordingWithProjectSource() override { ++starts; }
    QCoro::Task<void> stopRecording() override
    {
        ++stops;
        co_return;
    }
    void showToolWheel() override { ++toolWheels; }
};

} // namespace tollix::test
