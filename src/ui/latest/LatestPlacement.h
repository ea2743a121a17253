#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tollix::LatestPlacement {

// All rectangles are in X root coordinates: origin top left, y down.

constexpr double panelWidth = 390;
constexpr double panelMinHeight = 180;
constexpr double panelInitialHeight = 420;
constexpr double screenMargin = 8;
constexpr double defaultArrowFromRight = 70;

// Pulls r inside bounds with margin on every side, keeping its size. When
// r is wider than the room its left edge wins; when taller, its top edge.
QRectF clamped(const QRectF &r, const QRectF &bounds, double margin);

// Where a panel hangs without a tray geometry: 120 points left of the
// work area's right edge, just above its top.
QRectF fallbackAnchor(const QRectF &workArea);

struct Docked
{
    QRectF frame;
    // From the panel's right edge to the arrow tip's centre.
    double arrowFromRight = defaultArrowFromRight;
    // The tray sits below the panel: the panel opens upwards and its
    // arrow points down from its bottom edge.
    bool opensUpward = false;
};

// The docked panel under (or, for a tray at the bottom, over) the anchor:
// fittingHeight bounded to 180 .. work area height - 68, the arrow under
// the anchor's centre, the panel kept 8 points inside the work area.
Docked docked(const std::optional<QRectF> &anchor, const QRectF &workArea, double fittingHeight,
              double arrowFromRight);

// The floating window's default place: the work area's lower right
// corner, inset 24 points, up to 520 points tall.
QRectF defaultFloating(const QRectF &workArea);

// A docked panel torn off in place: same top-left corner, the floating
// height.
QRectF detached(const QRectF &panelFrame, const QRectF &room);

constexpr double savedCardWidth = 470;
// Transparent margins of the saved-capture panel around its card, for
// the card's shadow.
constexpr double savedMarginTop = 12;
constexpr double savedMarginSide = 30;
constexpr double savedMarginBottom = 48;

struct SavedPanel
{
    QRectF card;
    // The window: the card with its transparent margins.
    QRectF window;
    bool connectorOnLeft = false;
    // From the card's top to the connector.
    double connectorTop = 20;
};

// The saved-capture card beside the Latest panel, level with its row:
// left of the panel when there is room, else right; its bottom kept 8
// points above the work area's bottom and its top 8 points below the
// work area's top (the top wins for a card taller than the room); the
// connector level with the row's centre, at least 10 points from the
// card's top and 28 from its bottom.
SavedPanel savedPanel(const QRectF &latest, const QRectF &row, const QRectF &workArea,
                      const QSizeF &card);

// Transparent margins of a drop-down menu around its visible part.
constexpr double menuMarginSide = 20;
constexpr double menuMarginBottom = 36;

enum class MenuPreference { below, above };

// A drop-down's window (size includes its margins) right-aligned with its
// anchor, on the preferred side when the visible part fits there.
QRectF menu(const QRectF &anchor, const QSizeF &window, const QRectF &workArea,
            MenuPreference preference);

} // namespace tollix::LatestPlacement
