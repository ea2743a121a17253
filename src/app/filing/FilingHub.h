#pragma once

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

#include <functional>
#include <optional>

namespace tollix {

// What filing and the tracker connections need of the rest of the model:
// the captures with their sessions, projects and files, storing a changed
// capture or project, GitHub's own filing, and the tracker problem. Main
// thread.
class FilingHub
{
public:
    virtual ~FilingHub() = default;

    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual QList<BugCapture> bugs() const = 0;
    // Replaces the capture with the same id and writes it; nothing for an
    // unknown id.
    virtual void updateBug(const BugCapture &capture) = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    // The session's project; a session of none or of a deleted one belongs
    // to the first project.
    virtual std::optional<Project> projectForSession(const Session &session) const = 0;
    virtual QList<Project> projects() const = 0;
    // Changes one project and stores the project list.
    virtual void editProject(const QUuid &id, const std::function<void(Project &)> &change) = 0;
    // The capture's input events, read now when not yet cached.
    virtual QList<InputEvent> events(const BugCapture &capture) = 0;
    // Where the capture's evidence still and clip lie, whether or not the
    // files exist.
    virtual std::optional<QString> evidenceImageURL(const BugCapture &capture) const = 0;
    virtual std::optional<QString> evidenceClipURL(const BugCapture &capture) const = 0;
    // Files the capture in its project's GitHub repository, which has a
    // connection of its own.
    virtual QCoro::Task<IssueLink> fileGitHubIssue(QUuid id) = 0;

    virtual void reportProblem(const FixableProblem &problem, bool toastAllowed,
                               double duration) = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
    // A failure text as it may be stored and shown: secrets masked.
    virtual QString redactedFailure(const QString &text) const = 0;
};

} // namespace tollix
