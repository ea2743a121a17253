#include "model/RetainDuration.h"

namespace tollix {

std::optional<double> retainSeconds(RetainDuration duration)
{
    switch (duration) {
    case RetainDuration::twentySeconds:
        return 20;
    case RetainDuration::oneMinute:
        return 60;
    case RetainDuration::fiveMinutes:
        return 300;
    case RetainDuration::fullBuffer:
        break;
    }
    return std::nullopt;
}

QList<RetainDuration> retainChoices(double clipSeconds)
{
    QList<RetainDuration> choices;
    for (RetainDuration duration : retainDurationText.allCases()) {
        const std::optional<double> seconds = retainSeconds(duration);
        if (seconds && clipSeconds > *seconds)
            choices.append(duration);
    }
    choices.append(RetainDuration::fullBuffer);
    return choices;
}

} // namespace tollix
