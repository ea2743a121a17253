#pragma once

#include "model/BugCapture.h"
#include "model/Session.h"

#include <QUuid>

#include <optional>

namespace tollix {

// What the library's health needs of the rest of the model: the captures and
// sessions as they are now, whether start-up is over, and the projects'
// unsaved write. Main thread.
class LibraryHealthHub
{
public:
    virtual ~LibraryHealthHub() = default;

    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    // Whether start-up has shown what it found; later findings show at once.
    virtual bool hasStartedUp() const = 0;
    // Writes projects.json again when its last write failed; true when it
    // is written.
    virtual bool retryUnsavedProjects() = 0;
};

} // namespace tollix
