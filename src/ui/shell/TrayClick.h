#pragma once

#include <QList>

namespace tollix {

// What one click on the tray icon finds.
struct TrayClick
{
    // A right click, or a left click with Super held.
    bool secondary = false;
    // A left click with Alt held.
    bool alternate = false;
    bool recording = false;
    bool quickWindowVisible = false;
    // The Latest panel shows under the icon (not floating on its own).
    bool anchoredLatestVisible = false;
    bool menuOpen = false;
};

// What a click does, in order.
enum class TrayStep {
    dismissQuickWindow,
    closeLatest,
    closeMenu,
    openMenu,
    showLatest,
    markBug,
};

// The click rules of the tray icon. A plain click marks a bug while
// recording and otherwise opens the menu; Alt-click toggles the Latest
// panel; a right click opens the menu, or closes it when it is open. A
// visible quick capture window or anchored Latest panel is closed first and
// takes the click.
QList<TrayStep> trayClickSteps(const TrayClick &click);

} // namespace tollix
