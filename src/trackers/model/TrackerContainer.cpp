#include "trackers/model/TrackerContainer.h"

#include "model/Hashing.h"

namespace tollix {

size_t qHash(const TrackerContainer &container, size_t seed)
{
    return hashFields(seed, container.id, container.key, container.name, container.webURL);
}

} // namespace tollix
