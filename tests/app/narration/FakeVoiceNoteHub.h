#pragma once

#include "app/narration/VoiceNoteHub.h"
#include "storage/LibraryStore.h"

#include <QList>

namespace tollix::test {

// The rest of the model as voice notes see it, over a real library folder:
// captures and sessions in memory, every change of a capture written as its
// bug.json.
class FakeVoiceNoteHub final : public VoiceNoteHub
{
public:
    explicit FakeVoiceNoteHub(const LibraryStore &store) : m_store(store) {}

    std::optional<BugCapture> bug(const QUuid &id) const override;
    std::optional<Session> session(const QUuid &id) const override;
    void replaceBug(const BugCapture &capture) override;
    std::optional<QUuid> defaultVoiceNoteBugID() const override
    {
        return lastMarkedBugID ? lastMarkedBugID : selectedBugID;
    }

    // Takes the capture out, as a deletion does.
    void removeBug(const QUuid &id);

    QList<Session> sessions;
    QList<BugCapture> bugs;
    std::optional<QUuid> lastMarkedBugID;
    std::optional<QUuid> selectedBugID;

private:
    const LibraryStore &m_store;
};

} // namespace tollix::test
