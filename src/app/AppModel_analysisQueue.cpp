#include "app/AppModel.h"

#include "model/BugWindowTrim.h"

namespace tollix {

bool AppModel::trimMatchesBugWindow(const BugCapture &capture) const
{
    if (!capture.clip || !capture.trimStart || !capture.trimEnd || !capture.report ||
        !capture.report->bugWindow)
        return false;
    const auto trim =
        BugWindowTrim::around(*capture.report->bugWindow, capture.clip->durationSeconds);
    return trim && trim->matches(*capture.trimStart, *capture.trimEnd);
}

qint64 AppModel::unseenNotchBugs() const
{
    qint64 count = 0;
    for (const BugCapture &capture : visibleBugs()) {
        if (capture.status.state() == BugStatus::State::analyzed &&
            !m_notchSeenBugIDs.contains(capture.id))
            ++count;
    }
    return count;
}

void AppModel::markNotchBugsSeen(const QUuid &id)
{
    if (m_notchSeenBugIDs.contains(id))
        return;
    m_notchSeenBugIDs.insert(id);
    emit notchSeenBugIDsChanged();
}

} // namespace tollix
