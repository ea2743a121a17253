#include "input/leader/LeaderKeyScan.h"

namespace tollix {

QList<LeaderKeyDetection> LeaderKeyScan::leaderKeys() const
{
    QList<LeaderKeyDetection> found;
    for (const LeaderKeyDetection &detection : results) {
        if (detection.key)
            found.append(detection);
    }
    return found;
}

QString LeaderKeyScan::summary() const
{
    return QStringLiteral("%1 detected · %2 locations checked in priority order")
        .arg(leaderKeys().size())
        .arg(results.size());
}

} // namespace tollix
