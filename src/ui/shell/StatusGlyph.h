#pragma once

#include "input/RecordingState.h"

#include <QColor>
#include <QIcon>
#include <QImage>

#include <functional>

class QPainter;

namespace tollix {

struct TraySources;

// What the tray's picture shows: the bug mark, a state dot beside it, the
// number of captures saved for later, and the two activity animations at
// their current phase.
struct StatusGlyphState
{
    RecordingState recordingState = RecordingState::idle;
    bool captureActivity = false;
    bool analysisInProgress = false;
    qint64 savedForLater = 0;
    // Where the animations stand: the pulsing dot's opacity (0.35 to 1) and
    // the analysis ring's turn in degrees, clockwise.
    double pulseOpacity = 0.35;
    double spinnerDegrees = 0;

    bool operator==(const StatusGlyphState &) const = default;

    // What the tray shows now: a capture just marked or being saved, one
    // queued for or in analysis, and the captures saved for later, hidden
    // automatic ones included.
    static StatusGlyphState of(const TraySources &tray);
    // Whether a shown animation needs frames.
    bool isAnimated() const { return captureActivity || analysisInProgress; }
};

// Draws the tray's picture. A tray host shows its icon in a square slot
// (22 or 24 points on the desktops we know) and shrinks or cuts a wider
// picture to fit, so the picture is drawn for the square itself: the ring,
// the mark and the state dot around its centre, the count badge in its top
// right corner over the mark's corner, never reaching past the slot.
class StatusGlyph
{
public:
    // The slots a tray icon is drawn for; the icon carries one picture each.
    static constexpr int traySlots[] = {22, 24};
    static constexpr int defaultSlot = 22;
    static constexpr double pulseHalfPeriod = 0.5;
    static constexpr double spinnerPeriod = 0.8;

    // The mark, the capture pulse and the analysis ring in foreground (the
    // tray's text colour, so they show on a light or a dark panel); the idle
    // and stopping dots in foreground at half strength.
    static QImage render(const StatusGlyphState &state, const QColor &foreground,
                         qreal devicePixelRatio = 1, int slot = defaultSlot);
    // The same picture painted with the slot's top left at painter's origin.
    static void paint(QPainter &painter, const StatusGlyphState &state, const QColor &foreground,
                      int slot = defaultSlot);
    // The tray's icon: the picture for every slot, at one and at
    // devicePixelRatio device pixels per point; decorate, when given, paints
    // over each picture.
    static QIcon icon(const StatusGlyphState &state, const QColor &foreground,
                      qreal devicePixelRatio,
                      const std::function<void(QImage &)> &decorate = nullptr);

    // The animations' phases seconds after they came on screen: the dot
    // eases from dim to bright and back, one way per half period; the ring
    // turns once per period.
    static double pulseOpacityAt(double seconds);
    static double spinnerDegreesAt(double seconds);

    // Where the mark is centred, in slot points.
    static QPointF centre(int slot = defaultSlot);
    // The badge's capsule for a count, in slot points.
    static QRectF badgeRect(qint64 count, int slot = defaultSlot);
    // How much narrower than the font draws them the badge's digits are.
    static double badgeDigitScale(qint64 count, int slot = defaultSlot);
    // Where the state dot sits, in slot points.
    static QRectF stateDotRect(int slot = defaultSlot);
};

} // namespace tollix
