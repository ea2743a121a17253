#pragma once

#include "app/ports/QuitPort.h"

namespace tollix {

class AppModel;

// Quitting's port, answered by the model.
class ModelQuitPort final : public QuitPort
{
    Q_OBJECT

public:
    explicit ModelQuitPort(AppModel &model, QObject *parent = nullptr);

    RecordingState recordingState() const override;
    qint64 pendingCaptureCount() const override;
    QSet<QUuid> savingCaptures() const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    void setBugStatus(const QUuid &id, const BugStatus &status) override;
    void flushPendingSaves() override;
    QCoro::Task<void> prepareForQuit() override;

private:
    AppModel &m_model;
};

} // namespace tollix
