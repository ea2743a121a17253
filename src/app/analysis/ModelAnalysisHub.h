#pragma once

#include "app/analysis/AnalysisHub.h"

namespace tollix {

class AppModel;

// The analysis queue's view of the model. Main thread.
class ModelAnalysisHub : public AnalysisHub
{
public:
    explicit ModelAnalysisHub(AppModel &model) : m_model(model) {}

    std::optional<BugCapture> bug(const QUuid &id) const override;
    QList<BugCapture> bugs() const override;
    void replaceBug(const BugCapture &capture) override;
    void setBugStatus(const QUuid &id, const BugStatus &status) override;
    bool trimMatchesBugWindow(const BugCapture &capture) const override;
    std::shared_ptr<const AIProvider> makeProvider() const override;
    QCoro::Task<void> runAnalysis(QUuid id, CancellationToken cancellation) override;
    std::optional<FixableProblem> problem(FixableProblem::Key key) const override;
    void reportProblem(const FixableProblem &problem, bool toastAllowed) override;
    void clearProblem(FixableProblem::Key key) override;
    QString redactedFailure(const QString &text) const override;
    std::optional<QUuid> activeProjectID() const override;
    void notifyCredentialsChanged() override;

private:
    AppModel &m_model;
};

} // namespace tollix
