#include "handoff/HandoffCaptures.h"

#include <QFileInfo>

#include <algorithm>

namespace tollix {

std::optional<QString> HandoffCaptures::fullClip(const BugCapture &capture,
                                                 const Session &session) const
{
    auto path = store().clipURL(capture, session);
    return path && QFileInfo(*path).isFile() ? path : std::nullopt;
}

QList<const BugCapture *> HandoffCaptures::pendingQueue(const QList<BugCapture> &captures,
                                                        bool includeAll)
{
    QList<const BugCapture *> queue;
    for (const BugCapture &capture : captures) {
        if (capture.status.state() != BugStatus::State::analyzed)
            continue;
        if (!includeAll) {
            if (capture.report && capture.report->outcome == ReportOutcome::noIssue)
                continue;
            if (capture.handoff && capture.handoff->state != HandoffInfo::State::pending)
                continue;
        }
        queue.append(&capture);
    }
    std::stable_sort(queue.begin(), queue.end(), [](const BugCapture *a, const BugCapture *b) {
        return a->createdAt < b->createdAt;
    });
    return queue;
}

} // namespace tollix
