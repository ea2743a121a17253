#pragma once

#include "model/ToastPosition.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tollix {

// Where the quick capture window goes, in root coordinates (y down). The
// panel has transparent margins around its card: 28 left and right, 14
// above, 34 below. The card stays inside the visible frame; the margins
// may leave it.
namespace QuickWindowPlacement {

inline constexpr qreal cardWidth = 620;
inline constexpr qreal measuringWidth = 676;
inline constexpr qreal sideMargin = 28;
inline constexpr qreal topMargin = 14;
inline constexpr qreal bottomMargin = 34;
inline constexpr qreal minimumContentHeight = 40;
inline constexpr qreal edgeInset = 12;
inline constexpr qreal avoidanceInset = 8;
inline constexpr qreal latestGap = 10;
inline constexpr qreal tolerance = 0.5;
// Used when no screen is known at all.
inline const QRectF fallbackVisible(0, 0, 1440, 900);

// The card's size for a measured content height.
QSizeF contentSize(qreal measuredHeight);

// The panel frame for a card of size: hanging from the visible capture
// bar's top edge when there is one, else where toasts appear; clamped to
// the visible frame of the pointer's screen.
QRectF panelFrame(ToastPosition position, const QSizeF &size, const QRectF &visible,
                  const std::optional<QRectF> &barFrame);

// The panel's frame after its height became height: the top edge stays,
// unless the card's bottom would leave the visible frame.
QRectF refitFrame(const QRectF &frame, qreal height, const std::optional<QRectF> &visible);

// The horizontal shift that keeps the card of frame clear of the attached
// Latest panel's frames, staying inside visible (none: unbounded); 0 when
// nothing is in the way or no place clears it.
qreal shiftClearOfLatest(const QRectF &frame, const QList<QRectF> &latest,
                         const std::optional<QRectF> &visible);

// Where the window starts growing from, and shrinks back to: the card
// exactly over the capture bar.
QRectF barCoverFrame(const QRectF &barFrame);

} // namespace QuickWindowPlacement

} // namespace tollix
