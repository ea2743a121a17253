#pragma once

#include "app/analysis/AgentStatus.h"
#include "app/problems/FixableProblem.h"
#include "model/BugCapture.h"
#include "model/InputEvent.h"
#include "model/IssueLink.h"
#include "model/Project.h"
#include "model/Session.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace tollix {

// What one analysis run and its outcome need of the rest of the model: the
// captures and sessions, writing a changed capture, the capture's events and
// project, the earlier reports offered as duplicates, filing, the AI
// provider's problem and the analysis agent's state. Main thread.
class AnalysisRunHub
{
public:
    virtual ~AnalysisRunHub() = default;

    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual QList<BugCapture> bugs() const = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    // Replaces the capture with the same id and writes it; nothing for an
    // unknown id.
    virtual void replaceBug(const BugCapture &capture) = 0;
    // Replaces the capture in memory only: a passing state not worth a write.
    virtual void showBug(const BugCapture &capture) = 0;
    // Sets the status; a failure is also recorded in the analysis record.
    virtual void setBugStatus(const QUuid &id, const BugStatus &status) = 0;
    // Adds a new capture with its events already read, and writes it.
    virtual void addBug(const BugCapture &capture, const QList<InputEvent> &events) = 0;
    // Removes the capture's folder and the capture.
    virtual void deleteBug(const QUuid &id) = 0;
    // The capture's events, read now when not yet held.
    virtual QList<InputEvent> events(const BugCapture &capture) = 0;
    // The project the capture's session belongs to.
    virtual std::optional<Project> projectOf(const BugCapture &capture) const = 0;
    // Earlier confirmed reports of the capture's project, newest first.
    virtual QList<BugCapture> knownReportCaptures(const BugCapture &capture,
                                                  qsizetype maximum) const = 0;

    // Files the capture in its project's tracker (throws what filing throws),
    // and tells the user when that failed.
    virtual QCoro::Task<IssueLink> fileIssue(QUuid id) = 0;
    virtual void reportIssueFilingFailure(const QUuid &id, const std::exception_ptr &failure) = 0;

    virtual std::optional<FixableProblem> problem(FixableProblem::Key key) const = 0;
    virtual void reportProblem(const FixableProblem &problem) = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
    // A failure text as it may be stored and shown: secrets masked.
    virtual QString redactedFailure(const QString &text) const = 0;
    // What the analysis agent's last run said; answered also counts as a
    // passed check of the agent, a failure leaves the check as it was.
    virtual void setAnalysisAgentStatus(const AgentStatus &status, bool answered) = 0;
};

} // namespace tollix
