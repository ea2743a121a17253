#pragma once

#include "model/BugCapture.h"
#include "model/Session.h"

#include <QUuid>

#include <optional>

namespace tollix {

// What voice notes and dictation need of the rest of the model: the
// captures and their sessions, storing a changed capture, and which capture
// a note goes to when none is named. Main thread.
class VoiceNoteHub
{
public:
    virtual ~VoiceNoteHub() = default;

    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    // Replaces the capture with the same id and writes it; nothing for an
    // unknown id. A failed write is the library problem.
    virtual void replaceBug(const BugCapture &capture) = 0;
    // The capture a note goes to when none is named: the last marked, else
    // the selected one.
    virtual std::optional<QUuid> defaultVoiceNoteBugID() const = 0;
};

} // namespace tollix
