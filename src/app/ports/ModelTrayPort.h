#pragma once

#include "app/ports/TrayPort.h"

namespace tollix {

class AppModel;

// The tray's port, answered by the model.
class ModelTrayPort final : public TrayPort
{
    Q_OBJECT

public:
    explicit ModelTrayPort(AppModel &model, QObject *parent = nullptr);

    RecordingState recordingState() const override;
    bool isFakeRecording() const override;
    bool hasCaptureActivity() const override;
    bool hasAnalysisInProgress() const override;
    qint64 savedForLaterBugs() const override;
    QString leaderKey() const override;
    Toasts toasts() const override;
    QList<Project> projects() const override;
    std::optional<Project> activeProject() const override;
    void setActiveProjectID(const QUuid &id) override;
    void markBug() override;
    void startRecordingWithProjectSource() override;
    QCoro::Task<void> stopRecording() override;
    void showToolWheel() override;

private:
    AppModel &m_model;
};

} // namespace tollix
