#include "trackers/model/TrackerIssueType.h"

#include "model/Hashing.h"

namespace tollix {

size_t qHash(const TrackerIssueType &type, size_t seed)
{
    return hashFields(seed, type.id, type.name, type.kind, type.iconURL, type.color);
}

} // namespace tollix
