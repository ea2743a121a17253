#pragma once

#include "app/problems/FixableProblem.h"
#include "model/BugCapture.h"
#include "model/CancellationToken.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace tollix {

class AIProvider;

// What the analysis queue needs of the rest of the model: the captures and
// storing a changed one, the provider the settings choose, one run of an
// analysis with its outcome applied, and the AI provider's problem. Main
// thread.
class AnalysisHub
{
public:
    virtual ~AnalysisHub() = default;

    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual QList<BugCapture> bugs() const = 0;
    // Replaces the capture with the same id and writes it; nothing for an
    // unknown id.
    virtual void replaceBug(const BugCapture &capture) = 0;
    // Sets the status; a failure is also recorded in the analysis record.
    virtual void setBugStatus(const QUuid &id, const BugStatus &status) = 0;
    // Whether the capture's trim is the one its report's bug window set.
    virtual bool trimMatchesBugWindow(const BugCapture &capture) const = 0;
    // The provider the settings choose now; none when it cannot be made.
    virtual std::shared_ptr<const AIProvider> makeProvider() const = 0;
    // One analysis of the capture, its outcome (or failure) applied to it.
    virtual QCoro::Task<void> runAnalysis(QUuid id, CancellationToken cancellation) = 0;

    virtual std::optional<FixableProblem> problem(FixableProblem::Key key) const = 0;
    virtual void reportProblem(const FixableProblem &problem, bool toastAllowed) = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
    // A failure text as it may be stored and shown: secrets masked.
    virtual QString redactedFailure(const QString &text) const = 0;
    virtual std::optional<QUuid> activeProjectID() const = 0;
    // Tells whoever shows the provider's state that its settings changed.
    virtual void notifyCredentialsChanged() = 0;
};

} // namespace tollix
