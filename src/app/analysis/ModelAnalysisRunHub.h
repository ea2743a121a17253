#pragma once

#include "app/analysis/AnalysisRunHub.h"

namespace tollix {

class AppModel;

// An analysis run's view of the model. Main thread.
class ModelAnalysisRunHub : public AnalysisRunHub
{
public:
    explicit ModelAnalysisRunHub(AppModel &model) : m_model(model) {}

    std::optional<BugCapture> bug(const QUuid &id) const override;
    QList<BugCapture> bugs() const override;
    std::optional<Session> session(const QUuid &id) const override;
    void replaceBug(const BugCapture &capture) override;
    void showBug(const BugCapture &capture) override;
    void setBugStatus(const QUuid &id, const BugStatus &status) override;
    void addBug(const BugCapture &capture, const QList<InputEvent> &events) override;
    void deleteBug(const QUuid &id) override;
    QList<InputEvent> events(const BugCapture &capture) override;
    std::optional<Project> projectOf(const BugCapture &capture) const override;
    QList<BugCapture> knownReportCaptures(const BugCapture &capture,
                                          qsizetype maximum) const override;
    QCoro::Task<IssueLink> fileIssue(QUuid id) override;
    void reportIssueFilingFailure(const QUuid &id, const std::exception_ptr &failure) override;
    std::optional<FixableProblem> problem(FixableProblem::Key key) const override;
    void reportProblem(const FixableProblem &problem) override;
    void clearProblem(FixableProblem::Key key) override;
    QString redactedFailure(const QString &text) const override;
    void setAnalysisAgentStatus(const AgentStatus &status, bool answered) override;

private:
    AppModel &m_model;
};

} // namespace tollix
