#include "ui/latest/CapturesFocusItem.h"

#include <QHashFunctions>

namespace tollix {

CaptureGroup CapturesFocusItem::groupOf(const QList<QUuid> &inProgressIDs) const
{
    switch (kind) {
    case Kind::toggle:
        return group;
    case Kind::row:
        return inProgressIDs.contains(id) ? CaptureGroup::inProgress : CaptureGroup::done;
    case Kind::savedCollapse:
    case Kind::saved:
        break;
    }
    return CaptureGroup::savedForLater;
}

bool CapturesFocusItem::operator==(const CapturesFocusItem &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::toggle:
        return group == other.group;
    case Kind::row:
    case Kind::saved:
        return id == other.id;
    case Kind::savedCollapse:
        break;
    }
    return true;
}

size_t qHash(const CapturesFocusItem &item, size_t seed)
{
    switch (item.kind) {
    case CapturesFocusItem::Kind::toggle:
        return qHashMulti(seed, int(item.kind), int(item.group));
    case CapturesFocusItem::Kind::row:
    case CapturesFocusItem::Kind::saved:
        return qHashMulti(seed, int(item.kind), item.id);
    case CapturesFocusItem::Kind::savedCollapse:
        break;
    }
    return qHashMulti(seed, int(item.kind));
}

} // namespace tollix
