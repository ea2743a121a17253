#include "handoff/HandoffCaptures.h"

#include <algorithm>

namespace tollix {

std::optional<QString> HandoffCaptures::fullClip(const BugCapture &capture, const Session &session,
                                                 FileChecks &files) const
{
    auto path = store().clipURL(capture, session);
    return path && files.isFile(*path) ? path : std::nullopt;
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
