#pragma once

#include "app/problems/FixableProblem.h"
#include "model/BugCapture.h"
#include "model/InputEvent.h"
#include "model/Project.h"
#include "model/Session.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace tollix {

// What a capture's files need of the rest of the model: the captures, their
// sessions and projects, storing a changed capture, its events, and the
// tracker problem a filing clears. Main thread.
class BugFilesHub
{
public:
    virtual ~BugFilesHub() = default;

    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    virtual std::optional<Project> projectForSession(const Session &session) const = 0;
    // Replaces the capture with the same id and writes it; nothing for an
    // unknown id. A failed write is the library problem.
    virtual void replaceBug(const BugCapture &capture) = 0;
    // The capture's events, read now when not yet loaded.
    virtual QList<InputEvent> events(const BugCapture &capture) = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
};

} // namespace tollix
