#include "ui/latest/LatestPlacement.h"

#include <algorithm>

namespace tollix::LatestPlacement {

QRectF clamped(const QRectF &r, const QRectF &bounds, double margin)
{
    const double x =
        std::max(bounds.left() + margin, std::min(r.left(), bounds.right() - r.width() - margin));
    const double y =
        std::max(bounds.top() + margin, std::min(r.top(), bounds.bottom() - r.height() - margin));
    return QRectF(x, y, r.width(), r.height());
}

QRectF fallbackAnchor(const QRectF &workArea)
{
    return QRectF(workArea.right() - 120, workArea.top() - 22, 30, 22);
}

Docked docked(const std::optional<QRectF> &anchor, const QRectF &workArea, double fittingHeight,
              double arrowFromRight)
{
    const QRectF at = anchor ? *anchor : fallbackAnchor(workArea);
    const double height = std::min(std::max(fittingHeight, panelMinHeight), workArea.height() - 68);
    double x = at.center().x() - panelWidth + arrowFromRight;
    x = std::max(x, workArea.left() + screenMargin);
    x = std::min(x, workArea.right() - panelWidth - screenMargin);

    Docked result;
    result.arrowFromRight = x + panelWidth - at.center().x();
    // A tray in the lower half of the screen has the panel stand above it.
    result.opensUpward = anchor && at.center().y() > workArea.center().y();
    double y = result.opensUpward ? at.top() - height - 2 : at.bottom() + 2;
    y = std::max(workArea.top(), std::min(y, workArea.bottom() - height));
    result.frame = QRectF(x, y, panelWidth, height);
    return result;
}

QRectF defaultFloating(const QRectF &workArea)
{
    const double height = std::min(workArea.height() * 0.8, 520.0);
    return QRectF(workArea.right() - panelWidth - 24, workArea.bottom() - 24 - height, panelWidth,
                  height);
}

QRectF detached(const QRectF &panelFrame, const QRectF &room)
{
    const double height = std::min(room.height() * 0.8, 520.0);
    return clamped(QRectF(panelFrame.left(), panelFrame.top(), panelWidth, height), room,
                   screenMargin);
}

SavedPanel savedPanel(const QRectF &latest, const QRectF &row, const QRectF &workArea,
                      const QSizeF &card)
{
    const double cw = card.width();
    const double ch = card.height();
    SavedPanel result;
    const double leftX = latest.left() - screenMargin - cw;
    double x = 0;
    if (leftX < workArea.left() + screenMargin) {
        x = std::min(latest.right() + screenMargin, workArea.right() - cw - screenMargin);
        result.connectorOnLeft = true;
    } else {
        x = leftX;
        result.connectorOnLeft = false;
    }
    double top = std::min(row.top(), workArea.bottom() - screenMargin - ch);
    top = std::max(top, workArea.top() + screenMargin);
    result.connectorTop =
        std::min(std::max(ch - 28, 10.0), std::max(row.center().y() - top - 9, 10.0));
    result.card = QRectF(x, top, cw, ch);
    result.window = QRectF(x - savedMarginSide, top - savedMarginTop, cw + 2 * savedMarginSide,
                           ch + savedMarginTop + savedMarginBottom);
    return result;
}

QRectF menu(const QRectF &anchor, const QSizeF &window, const QRectF &workArea,
            MenuPreference preference)
{
    const double w = window.width();
    const double ch = window.height() - menuMarginBottom;
    double x = std::max(anchor.right() - w + menuMarginSide, workArea.left() - menuMarginSide);
    x = std::min(x, workArea.right() - w + menuMarginSide);

    const double below = anchor.bottom() + 6;
    const double above = anchor.top() - 6 - ch;
    const bool fitsBelow = below + ch <= workArea.bottom();
    const bool fitsAbove = above >= workArea.top();
    double top = 0;
    if (preference == MenuPreference::below)
        top = fitsBelow ? below : above;
    else
        top = (fitsAbove || !fitsBelow) ? above : below;
    return QRectF(x, top, w, window.height());
}

} // namespace tollix::LatestPlacement
