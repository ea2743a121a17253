#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace tollix {

// Where the application's windows open: wholly on the screen that holds the
// pointer. Root coordinates (origin top left, y down); frames include the
// window manager's decorations.
namespace WindowPlacement {

struct Screen
{
    QRect frame;
    // The frame less panels and docks.
    QRect available;
};

// The screen that holds point: the first whose frame contains it, else the
// nearest one (a pointer in a corner that no monitor covers); none without
// screens.
std::optional<Screen> screenAt(const QList<Screen> &screens, QPoint point);

// The frame a window opens in, on the work area of the screen that holds
// the pointer: where it is (frame) when it was placed before and lies
// wholly in that work area, else centred on it. A window larger than the
// work area shrinks to it. None without screens.
std::optional<QRect> openingFrame(const QRect &frame, bool placedBefore, QPoint pointer,
                                  const QList<Screen> &screens);

// The screens as Qt knows them now, the primary first.
QList<Screen> currentScreens();

// Shows window where openingFrame says, or only brings it to the front when
// it is shown already (where the user may have moved it). Before its first
// showing a window's decorations are not known: those of the application's
// other decorated windows stand in for them.
void showOnPointerScreen(QWidget *window);

} // namespace WindowPlacement

} // namespace tollix
