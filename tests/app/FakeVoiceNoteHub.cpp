#include "FakeVoiceNoteHub.h"

namespace tollix::test {

std::optional<BugCapture> FakeVoiceNoteHub::bug(const QUuid &id) const
{
    for (const BugCapture &capture : bugs)
        if (capture.id == id)
            return capture;
    return std::nullopt;
}

std::optional<Session> FakeVoiceNoteHub::session(const QUuid &id) const
{
    for (const Session &session : sessions)
        if (session.id == id)
            return session;
    return std::nullopt;
}

void FakeVoiceNoteHub::replaceBug(const BugCapture &capture)
{
    for (BugCapture &kept : bugs) {
        if (kept.id != capture.id)
            continue;
        kept = capture;
        if (const auto owner = session(capture.sessionID))
            m_store.saveBug(capture, *owner);
    }
}

void FakeVoiceNoteHub::removeBug(const QUuid &id)
{
    bugs.removeIf([&id](const BugCapture &capture) { return capture.id == id; });
}

} // namespace tollix::test
