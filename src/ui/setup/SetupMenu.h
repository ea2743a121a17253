#pragma once

#include "model/NewProjectChoices.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace tollix {

class NewProjectDraft;

// The drop-down menus of the new-project window, in the order they appear.
enum class SetupMenu { container, issueType, orbSize, sourceTarget };

// One element of the new-project window that can hold the keyboard focus:
// a primary-action card, a menu's toggle, a menu's open list, or one of
// the two fields of the local run section.
struct SetupFocus
{
    enum class Kind { mode, toggle, menu, folder, shellCommand };

    Kind kind = Kind::mode;
    NewProjectMode mode = NewProjectMode::issue;
    SetupMenu menu = SetupMenu::container;

    static SetupFocus forMode(NewProjectMode mode) { return {Kind::mode, mode, {}}; }
    static SetupFocus toggle(SetupMenu menu) { return {Kind::toggle, {}, menu}; }
    static SetupFocus list(SetupMenu menu) { return {Kind::menu, {}, menu}; }
    static SetupFocus folder() { return {Kind::folder, {}, {}}; }
    static SetupFocus shellCommand() { return {Kind::shellCommand, {}, {}}; }

    bool operator==(const SetupFocus &other) const
    {
        if (kind != other.kind)
            return false;
        if (kind == Kind::mode)
            return mode == other.mode;
        if (kind == Kind::toggle || kind == Kind::menu)
            return menu == other.menu;
        return true;
    }
};

// One entry of a drop-down list: the id a pick stores and the text shown.
struct SetupMenuOption
{
    QString id;
    QString label;

    bool operator==(const SetupMenuOption &) const = default;
};

// What the drop-down menus list and what a pick writes, read from a draft.
namespace SetupMenus {

QList<SetupMenuOption> options(const NewProjectDraft &draft, SetupMenu menu);
// The id of the menu's current value.
QString selection(const NewProjectDraft &draft, SetupMenu menu);
// Writes the picked id into the draft field of menu; a container pick
// then reloads the issue types of the chosen tracker.
void write(NewProjectDraft &draft, SetupMenu menu, const QString &id);

// Rows an open list shows without scrolling, and the height of one row.
inline constexpr int visibleRows = 8;
inline constexpr qreal rowHeight = 31;
// The list's height for that many options: at least one row, at most eight.
qreal listHeight(qsizetype optionCount);
// Where the open list stands in a column of columnHeight, given its
// toggle's frame in the column: under the toggle, or above it when it
// would overflow below and fits above. As wide as the toggle.
QRectF listFrame(const QRectF &toggle, qsizetype optionCount, qreal columnHeight);

// What a key pressed in an open list does.
struct ListKeyResult
{
    bool handled = false;
    std::optional<QString> highlight; // the new highlight, when it moves
    std::optional<QString> pick;      // the id to pick
};
enum class ListKey { down, up, pick, other };
ListKeyResult listKey(const QList<SetupMenuOption> &options,
                      const std::optional<QString> &highlight, ListKey key);

// The highlight of a list that opens: the current value's row, else the
// first row; none for an empty list.
std::optional<QString> openingHighlight(const QList<SetupMenuOption> &options,
                                        const QString &selection);

} // namespace SetupMenus

} // namespace tollix
