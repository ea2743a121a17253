#pragma once

#include "input/RecordingState.h"

#include <QColor>
#include <QImage>

namespace tollix {

class TrayPort;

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

    static StatusGlyphState of(const TrayPort &tray);
    // Whether a shown animation needs frames.
    bool isAnimated() const { return captureActivity || analysisInProgress; }
};

// Draws the tray's picture, 30 x 22 points.
class StatusGlyph
{
public:
    static constexpr int width = 30;
    static constexpr int height = 22;
    static constexpr double pulseHalfPeriod = 0.5;
    static constexpr double spinnerPeriod = 0.8;

    // The mark, the capture pulse and the analysis ring in foreground (the
    // tray's text colour, so they show on a light or a dark panel); the idle
    // and stopping dots in foreground at half strength.
    static QImage render(const StatusGlyphState &state, const QColor &foreground,
                         qreal devicePixelRatio = 1);

    // The animations' phases seconds after they came on screen: the dot
    // eases from dim to bright and back, one way per half period; the ring
    // turns once per period.
    static double pulseOpacityAt(double seconds);
    static double spinnerDegreesAt(double seconds);

    // The badge's capsule for a count, in glyph points.
    static QRectF badgeRect(qint64 count);
    // Where the state dot sits, in glyph points.
    static QRectF stateDotRect();
};

} // namespace tollix
