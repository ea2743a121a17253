#pragma once

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

namespace tollix {

// A drop-down shown in a frameless panel of its own, attached to another
// window against an anchor rectangle of it. The content draws its own card
// inside transparent margins of 20 left and right and 36 below; the popup
// lines that card, not the window, up with the anchor. Owners keep one
// popup and close it themselves; it has no closing rules of its own.
class AnchoredPopup
{
public:
    static constexpr qreal sideMargin = 20;
    static constexpr qreal bottomMargin = 36;

    AnchoredPopup() = default;
    ~AnchoredPopup();
    AnchoredPopup(const AnchoredPopup &) = delete;
    AnchoredPopup &operator=(const AnchoredPopup &) = delete;

    // The panel's frame in root coordinates for content of size against
    // anchor (root coordinates), kept inside visible: the card gap below
    // the anchor (or above it with preferAbove, or when below does not
    // fit), its left edge on the anchor's (its right edge with
    // alignTrailing).
    static QRectF placement(const QSizeF &size, const QRectF &anchor, const QRectF &visible,
                            qreal gap, bool alignTrailing, bool preferAbove);
    // A rectangle of parent's content in root coordinates.
    static QRectF screenRect(const QRectF &rect, const QWidget *parent);

    // Shows content (the popup takes it) against anchor, a rectangle in
    // parent's coordinates; a popup already shown is closed first.
    void show(QWidget *content, const QRectF &anchor, QWidget *parent, qreal gap,
              bool alignTrailing, bool preferAbove);
    void close();
    QWidget *window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};

} // namespace tollix
