#pragma once

#include "ui/latest/CaptureGroup.h"

#include <QList>
#include <QUuid>

namespace tollix {

// What can hold the keyboard highlight in the captures panel: a group's
// header, a capture's row in In progress or Done, the fold button of Saved
// for later, or a saved capture's row. Also what the panel scrolls to.
struct CapturesFocusItem
{
    enum class Kind { toggle, row, savedCollapse, saved };

    Kind kind = Kind::toggle;
    CaptureGroup group = CaptureGroup::inProgress;
    QUuid id;

    static CapturesFocusItem toggle(CaptureGroup g) { return {Kind::toggle, g, {}}; }
    static CapturesFocusItem row(const QUuid &id)
    {
        return {Kind::row, CaptureGroup::inProgress, id};
    }
    static CapturesFocusItem savedCollapse()
    {
        return {Kind::savedCollapse, CaptureGroup::savedForLater, {}};
    }
    static CapturesFocusItem saved(const QUuid &id)
    {
        return {Kind::saved, CaptureGroup::savedForLater, id};
    }

    bool isCaptureRow() const { return kind == Kind::row || kind == Kind::saved; }

    // A row belongs to In progress when its capture is listed there, else
    // to Done.
    CaptureGroup groupOf(const QList<QUuid> &inProgressIDs) const;

    bool operator==(const CapturesFocusItem &other) const;
};

size_t qHash(const CapturesFocusItem &item, size_t seed = 0);

} // namespace tollix
