#pragma once

#include "app/library/RecoveryHub.h"

namespace tollix {

class AppModel;

// The repairs' view of the model: its lists, a capture's status and
// settling, the analysis queue, the library's unsaved writes and the count
// of captures being saved. Main thread.
class ModelRecoveryHub : public RecoveryHub
{
public:
    explicit ModelRecoveryHub(AppModel &model) : m_model(model) {}

    const QList<Session> &sessions() const override;
    void setSessions(const QList<Session> &sessions) override;
    const QList<BugCapture> &bugs() const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    std::optional<Session> session(const QUuid &id) const override;
    void settleSavedCapture(const BugCapture &capture) override;
    void setBugStatus(const QUuid &id, const BugStatus &status) override;
    void queueAnalysis(const QUuid &id) override;
    void keepSessionUnsaved(const QUuid &id) override;
    void addPendingCaptures(qint64 change) override;

private:
    AppModel &m_model;
};

} // namespace tollix
