#pragma once

#include "model/BugCapture.h"

#include <QDateTime>
#include <QUuid>

#include <optional>

namespace tollix {

// What the editors' writes need of the rest of the model: the capture as it
// is now, storing an edit in memory, writing a capture, and the time.
// Main thread.
class BugEditsHub
{
public:
    virtual ~BugEditsHub() = default;

    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    // Replaces the capture with the same id in memory, unwritten.
    virtual void storeBugInPlace(const BugCapture &capture) = 0;
    // Writes bug.json; a failure becomes the library problem.
    virtual void saveBug(const BugCapture &capture) = 0;
    virtual QDateTime now() const = 0;
};

} // namespace tollix
