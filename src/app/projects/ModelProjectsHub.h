#pragma once

#include "app/projects/ProjectsHub.h"

namespace tollix {

class AppModel;

// The projects' view of the model: its sessions, its recording and its
// unsaved writes. Main thread.
class ModelProjectsHub : public ProjectsHub
{
public:
    explicit ModelProjectsHub(AppModel &model) : m_model(model) {}

    std::optional<QUuid> recordingProjectID() const override;
    std::optional<QString> moveSessions(const QUuid &from, const QUuid &to) override;
    void scheduleUnsavedRetry() override;
    void retryUnsavedWrites() override;
    void reportLibraryWriteFailure(const QString &message) override;
    QDateTime now() const override;

private:
    AppModel &m_model;
};

} // namespace tollix
