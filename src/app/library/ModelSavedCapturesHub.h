#pragma once

#include "app/library/SavedCapturesHub.h"

namespace tollix {

class AppModel;

// The saved-capture panel's view of the model. Main thread.
class ModelSavedCapturesHub : public SavedCapturesHub
{
public:
    explicit ModelSavedCapturesHub(AppModel &model) : m_model(model) {}

    std::optional<BugCapture> bug(const QUuid &id) const override;
    QList<BugCapture> bugs() const override;
    std::optional<Session> session(const QUuid &id) const override;
    std::optional<Project> projectForSession(const Session &session) const override;
    void replaceBug(const BugCapture &capture) override;
    void addBug(const BugCapture &capture) override;
    QList<InputEvent> events(const BugCapture &capture) override;
    QStringList installedAgentIDs(const QDateTime &now) override;
    QList<AudioInputDevices::Device> microphones() const override;
    void reanalyze(const QUuid &id) override;
    void startHandoff(const QUuid &id) override;
    QCoro::Task<IssueLink> fileIssue(QUuid id) override;
    void reportFilingFailure(const QUuid &id, const std::exception_ptr &failure) override;
    void reportCaptureWriteFailure(const QString &verb, const BugCapture &capture,
                                   const QString &reason) override;

private:
    AppModel &m_model;
};

} // namespace tollix
