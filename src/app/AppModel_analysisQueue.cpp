#include "app/AppModel.h"

#include "model/TimestampNote.h"

#include <algorithm>
#include <cmath>

namespace tollix {

namespace {

// How far the automatic trim widens the bug window on each side.
constexpr double trimMargin = 4.0;

std::optional<double> clipSeconds(const QString &text)
{
    TimestampNote note;
    note.time = text;
    return note.seconds();
}

} // namespace

bool AppModel::trimMatchesBugWindow(const BugCapture &capture) const
{
    if (!capture.clip || !capture.trimStart || !capture.trimEnd || !capture.report ||
        !capture.report->bugWindow)
        return false;
    const auto start = clipSeconds(capture.report->bugWindow->start);
    const auto end = clipSeconds(capture.report->bugWindow->end);
    if (!start || !end)
        return false;
    const double expectedStart = std::max(*start - trimMargin, 0.0);
    const double expectedEnd = std::min(*end + trimMargin, capture.clip->durationSeconds);
    return std::abs(*capture.trimStart - expectedStart) < 0.01 &&
           std::abs(*capture.trimEnd - expectedEnd) < 0.01;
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
