#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace tollix {

// What one screen's overlay shows while the user picks a window: the frame
// of the target's part on that screen and its label. Coordinates are the
// overlay's own: pixels from its top-left corner.
struct PickHighlight
{
    std::optional<QRect> rect;
    QString label;
    bool isDisplay = false;

    bool operator==(const PickHighlight &) const = default;

    // How an overlay of the given size draws the highlight.
    struct Layout
    {
        // Dimmed with black at 28% opacity; the whole overlay without a
        // highlight, else the four bands around it.
        QList<QRect> dimmedBands;
        // Tinted red (6% for a display, 10% for a window), rounded by 8.
        std::optional<QRect> fill;
        double fillOpacity = 0;
        // Stroked in opaque red, 4 pixels wide, rounded by 8.
        std::optional<QRect> stroke;
        // The label's red pill (rounded by 6) and where its white text goes.
        std::optional<QRect> labelPill;
        QRect labelText;
    };

    static constexpr double dimmingOpacity = 0.28;
    static constexpr int cornerRadius = 8;
    static constexpr int strokeWidth = 4;
    static constexpr int labelCornerRadius = 6;

    // The text drawn in the pill: the label with two spaces on each side.
    QString labelText() const;
    // textSize is the measured size of labelText().
    Layout layout(const QSize &bounds, const QSize &textSize) const;
};

} // namespace tollix
