#pragma once

#include "app/problems/FixableProblem.h"
#include "handoff/HandoffCaptures.h"
#include "model/Project.h"

#include <optional>

namespace tollix {

// What the hand-off needs of the rest of the model: the captures as the MCP
// tools see them, the project a capture belongs to, storing a changed
// capture, and the problems the user is told about. Main thread.
class HandoffHub : public HandoffCaptures
{
public:
    // The project of the capture's session; none when the session is unknown.
    virtual std::optional<Project> projectOfCapture(const BugCapture &capture) const = 0;
    // Replaces the capture with the same id and writes it; nothing for an
    // unknown id. A failed write is the library problem.
    virtual void replaceBug(const BugCapture &capture) = 0;
    // Stores the problem under its key and tells the user.
    virtual void reportProblem(const FixableProblem &problem) = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
};

} // namespace tollix
