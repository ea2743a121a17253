#include "narration/FakeVoiceNoteHub.h"
#include "support/FindByID.h"

namespace tollix::test {

std::optional<BugCapture> FakeVoiceNoteHub::bug(const QUuid &id) const
{
    return test::withID(bugs, id);
}

std::optional<Session> FakeVoiceNoteHub::session(const QUuid &id) const
{
    return test::withID(sessions, id);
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
