#pragma once

#include "input/leader/LeaderKeyDetection.h"

#include <QList>
#include <QString>

namespace tollix {

// The outcome of one leader-key scan: one detection per tool, in the order
// of LeaderKeySource.
struct LeaderKeyScan
{
    QList<LeaderKeyDetection> results;

    bool operator==(const LeaderKeyScan &) const = default;

    // The detections that found a key, in scan order.
    QList<LeaderKeyDetection> leaderKeys() const;
    // "2 detected · 7 locations checked in priority order".
    QString summary() const;
};

} // namespace tollix
