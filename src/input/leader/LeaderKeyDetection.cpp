#include "input/leader/LeaderKeyDetection.h"

#include "input/ShortcutRouter.h"

namespace tollix {

bool LeaderKeyDetection::offersKeyForUse() const
{
    return key && ShortcutRouter::parseLeaderChord(*key).has_value();
}

} // namespace tollix
