#pragma once

#include "app/filing/FilingHub.h"

namespace tollix {

class AppModel;

// Filing's view of the model. Main thread.
class ModelFilingHub : public FilingHub
{
public:
    explicit ModelFilingHub(AppModel &model) : m_model(model) {}

    std::optional<BugCapture> bug(const QUuid &id) const override;
    QList<BugCapture> bugs() const override;
    void updateBug(const BugCapture &capture) override;
    std::optional<Session> session(const QUuid &id) const override;
    std::optional<Project> projectForSession(const Session &session) const override;
    QList<Project> projects() const override;
    void editProject(const QUuid &id, const std::function<void(Project &)> &change) override;
    QList<InputEvent> events(const BugCapture &capture) override;
    std::optional<QString> evidenceImageURL(const BugCapture &capture) const override;
    std::optional<QString> evidenceClipURL(const BugCapture &capture) const override;
    QCoro::Task<IssueLink> fileGitHubIssue(QUuid id) override;
    void reportProblem(const FixableProblem &problem, bool toastAllowed, double duration) override;
    void clearProblem(FixableProblem::Key key) override;
    QString redactedFailure(const QString &text) const override;

private:
    AppModel &m_model;
};

} // namespace tollix
