#include "app/narration/ModelVoiceNoteHub.h"

#include "app/AppModel.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"

namespace tollix {

std::optional<BugCapture> ModelVoiceNoteHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

std::optional<Session> ModelVoiceNoteHub::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

void ModelVoiceNoteHub::replaceBug(const BugCapture &capture)
{
    m_model.library().updateBug(capture);
}

std::optional<QUuid> ModelVoiceNoteHub::defaultVoiceNoteBugID() const
{
    const std::optional<QUuid> &marked = m_model.marking().lastMarkedBugID();
    return marked ? marked : m_model.bugList().selectedBugID();
}

} // namespace tollix
