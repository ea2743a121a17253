#include "handoff/HandoffCaptures.h"

#include <algorithm>

namespace tollix {

QList<const CaptureSummary *> HandoffCaptures::pendingQueue(const QList<CaptureSummary> &captures,
                                                            bool includeAll)
{
    QList<const CaptureSummary *> queue;
    for (const CaptureSummary &capture : captures) {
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
    std::stable_sort(queue.begin(), queue.end(),
                     [](const CaptureSummary *a, const CaptureSummary *b) {
                         return a->createdAt < b->createdAt;
                     });
    return queue;
}

} // namespace tollix
