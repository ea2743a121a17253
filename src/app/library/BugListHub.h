#pragma once

#include "model/BugCapture.h"
#include "model/Project.h"
#include "model/Session.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// What the bug list's reads need of the rest of the model: the library's
// lists as the hub holds them, the running recording's session, and the
// Bugs window's selection. Main thread.
class BugListHub
{
public:
    virtual ~BugListHub() = default;

    // The lists themselves, not copies: positions the bug list hands out are
    // positions in bugs().
    virtual const QList<Project> &projects() const = 0;
    virtual const QList<Session> &sessions() const = 0;
    virtual const QList<BugCapture> &bugs() const = 0;
    virtual std::optional<QUuid> activeSessionID() const = 0;
    virtual std::optional<Project> projectForSession(const Session &session) const = 0;
    virtual std::optional<QString> bugFolderURL(const BugCapture &capture) const = 0;
};

} // namespace tollix
