#include "ui/shell/StatusGlyph.h"
#include "model/HexColor.h"

#include "windows/shell/PixelContrast.h"

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// The mark in a colour nothing else of the glyph uses.
const QColor foreground(0, 200, 0);

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Drawn in the foreground, at least half covered (the ring's edges are
// smoothed).
bool inked(const QColor &color)
{
    return color.alpha() >= 128 &&
           near(QColor(color.red(), color.green(), color.blue()), foreground);
}

QColor at(const QImage &image, QPointF point)
{
    return image.pixelColor(int(point.x()), int(point.y()));
}

QImage glyph(const StatusGlyphState &state)
{
    return StatusGlyph::render(state, foreground);
}

} // namespace

TEST(StatusGlyph, TheStateDotFollowsTheRecording)
{
    QColor half = foreground;
    half.setAlpha(128);
    struct Case
    {
        RecordingState state;
        bool activity;
        double pulse;
        QColor dot;
    };
    QColor dimForeground = foreground;
    dimForeground.setAlphaF(0.35);
    const QList<Case> cases = {
        {RecordingState::idle, false, 0, half},
        {RecordingState::starting, false, 0, hexColor(u"EF4E55")},
        {RecordingState::recording, false, 0, hexColor(u"EF4E55")},
        {RecordingState::stopping, false, 0, half},
        // A capture being taken shows the pulsing dot, whatever the state.
        {RecordingState::recording, true, 1.0, foreground},
        {RecordingState::idle, true, 0.35, dimForeground},
    };
    const QPointF centre = StatusGlyph::stateDotRect().center();
    for (const Case &c : cases) {
        StatusGlyphState state;
        state.recordingState = c.state;
        state.captureActivity = c.activity;
        state.pulseOpacity = c.pulse;
        const QColor dot = at(glyph(state), centre);
        EXPECT_TRUE(near(dot, c.dot))
            << int(c.state) << " " << c.activity << ": " << dot.name(QColor::HexArgb).toStdString();
    }

    // Idle is a rounded square, stopping a circle: the corners tell, drawn
    // large enough that the corner is a few pixels.
    const qreal scale = 4;
    const QPointF corner = StatusGlyph::stateDotRect().bottomRight() * scale - QPointF(1.5, 1.5);
    StatusGlyphState idle;
    StatusGlyphState stopping;
    stopping.recordingState = RecordingState::stopping;
    EXPECT_GT(at(StatusGlyph::render(idle, foreground, scale), corner).alpha(), 100);
    EXPECT_EQ(at(StatusGlyph::render(stopping, foreground, scale), corner).alpha(), 0);
}

TEST(StatusGlyph, TheBadgeCountsCapturesSavedForLater)
{
    const QColor ink = hexColor(u"39343D");
    StatusGlyphState none;
    const QPointF probe =
        StatusGlyph::badgeRect(1).topLeft() + QPointF(2.5, StatusGlyph::badgeRect(1).height() / 2);
    EXPECT_FALSE(near(at(glyph(none), probe), ink));

    double lastWidth = 0;
    for (qint64 count : {1, 12, 123}) {
        StatusGlyphState state;
        state.savedForLater = count;
        const QRectF badge = StatusGlyph::badgeRect(count);
        const QImage image = glyph(state);
        EXPECT_GE(badge.width(), 12);
        EXPECT_GE(badge.height(), 12);
        EXPECT_GE(badge.width(), lastWidth) << count;
        lastWidth = badge.width();
        // Ink fill inside the white border, white text in the middle, and
        // the capsule inside the picture.
        const QColor fill = at(image, badge.topLeft() + QPointF(2.5, badge.height() / 2));
        EXPECT_TRUE(near(fill, ink)) << count << ": " << fill.name(QColor::HexArgb).toStdString();
        EXPECT_TRUE(
            near(at(image, badge.topLeft() + QPointF(badge.width() / 2, 0.5)), Qt::white, 90))
            << count;
        EXPECT_LE(badge.right(), StatusGlyph::defaultSlot);
        EXPECT_GE(badge.top(), 0);
    }
    EXPECT_EQ(StatusGlyph::badgeRect(1).width(), 12);
    EXPECT_GT(StatusGlyph::badgeRect(123).width(), StatusGlyph::badgeRect(12).width());
}

TEST(StatusGlyph, EveryBadgeStaysWholeInsideTheTraySlot)
{
    // A tray host cuts whatever reaches past its square slot. Painted on a
    // larger canvas, a badge that would be cut shows outside the slot.
    const int margin = 8;
    const qreal scale = 4;
    const auto onCanvas = [&](qint64 count, int slot) {
        StatusGlyphState state;
        state.recordingState = RecordingState::recording;
        state.analysisInProgress = true;
        state.savedForLater = count;
        QImage canvas(QSize(slot + 2 * margin, slot + 2 * margin) * scale,
                      QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(scale);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.translate(margin, margin);
        StatusGlyph::paint(painter, state, foreground, slot);
        return canvas;
    };
    const QColor ink = hexColor(u"39343D");
    for (const int slot : StatusGlyph::traySlots) {
        const QImage withoutBadge = onCanvas(0, slot);
        for (const qint64 count : {7, 42, 100, 999, 1234, 12345}) {
            SCOPED_TRACE(testing::Message() << count << " in " << slot);
            const QImage image = onCanvas(count, slot);
            const QRectF badge = StatusGlyph::badgeRect(count, slot);
            const QRect slotPixels(QPoint(margin, margin) * scale, QSize(slot, slot) * scale);
            const QRect badgePixels = QRectF(badge.topLeft() * scale, badge.size() * scale)
                                          .toAlignedRect()
                                          .translated(slotPixels.topLeft());
            int outsideSlot = 0;
            int outsideCapsule = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixel(x, y) == withoutBadge.pixel(x, y))
                        continue;
                    outsideSlot += !slotPixels.contains(x, y);
                    outsideCapsule += !badgePixels.contains(x, y);
                }
            }
            EXPECT_EQ(outsideSlot, 0);
            EXPECT_EQ(outsideCapsule, 0);
            // The digits keep clear of the capsule's white edge at both ends,
            // and the state dot below stays uncovered.
            const QPointF middle(0, badge.center().y() + margin);
            for (const double x : {badge.left() + 1.5, badge.right() - 1.5}) {
                const QPointF point = (middle + QPointF(x + margin, 0)) * scale;
                EXPECT_TRUE(near(image.pixelColor(point.toPoint()), ink, 40))
                    << x << ": " << image.pixelColor(point.toPoint()).name().toStdString();
            }
            EXPECT_FALSE(badge.intersects(StatusGlyph::stateDotRect(slot)));
        }
    }

    // One picture per slot and scale, each square.
    const QIcon icon = StatusGlyph::icon({}, foreground, 2);
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({{22, 22}, {44, 44}, {24, 24}, {48, 48}}));
}

TEST(StatusGlyph, TheRingTurnsAroundTheMarkWhileAnAnalysisRuns)
{
    // The arc starts at three o'clock and runs clockwise over 70 % of the
    // circle: six o'clock is on it, half past one is not.
    const QPointF centre = StatusGlyph::centre();
    const QPointF sixOClock = centre + QPointF(0, 10.2);
    const QPointF halfPastOne = centre + QPointF(7.4, -7.4);
    StatusGlyphState state;
    state.analysisInProgress = true;
    const QImage still = glyph(state);
    EXPECT_TRUE(inked(at(still, sixOClock))) << at(still, sixOClock).name().toStdString();
    EXPECT_FALSE(inked(at(still, halfPastOne)));
    EXPECT_FALSE(inked(at(glyph({}), sixOClock)));

    // A quarter turn later the gap has moved on to five o'clock.
    const QPointF fiveOClock = centre + QPointF(5.5, 9.5);
    EXPECT_TRUE(inked(at(still, fiveOClock)))
        << at(still, fiveOClock).name(QColor::HexArgb).toStdString();
    state.spinnerDegrees = 90;
    EXPECT_FALSE(inked(at(glyph(state), fiveOClock)));
}

TEST(StatusGlyph, OnADarkPanelThePulseAndTheRingStandOut)
{
    // A light tray text colour says the panel is dark; whatever shows an
    // activity must stand out from it as the mark does.
    const QColor panel = hexColor(u"2C2B30");
    const QColor lightText = hexColor(u"F2F2F7");
    StatusGlyphState capturing;
    capturing.captureActivity = true;
    capturing.pulseOpacity = 1.0;
    StatusGlyphState analysing;
    analysing.analysisInProgress = true;
    const qreal scale = 4;
    // Below the mark, where only the ring draws.
    const QRectF ringBottom(StatusGlyph::centre() + QPointF(-4, 9.6), QSizeF(8, 1.6));
    const struct
    {
        const char *what;
        StatusGlyphState state;
        QRectF area;
    } cases[] = {{"the capture pulse", capturing, StatusGlyph::stateDotRect()},
                 {"the analysis ring", analysing, ringBottom}};
    for (const auto &c : cases) {
        const QImage image = StatusGlyph::render(c.state, lightText, scale);
        const QRect area = QRectF(c.area.topLeft() * scale, c.area.size() * scale).toRect();
        EXPECT_GE(test::strongestContrast(image, panel, area), 3.0) << c.what;
    }
}

TEST(StatusGlyph, AnimationPhases)
{
    EXPECT_DOUBLE_EQ(StatusGlyph::pulseOpacityAt(0), 0.35);
    EXPECT_DOUBLE_EQ(StatusGlyph::pulseOpacityAt(0.5), 1.0);
    EXPECT_DOUBLE_EQ(StatusGlyph::pulseOpacityAt(1.0), 0.35);
    EXPECT_GT(StatusGlyph::pulseOpacityAt(0.75), 0.35);
    EXPECT_DOUBLE_EQ(StatusGlyph::spinnerDegreesAt(0.4), 180);
    EXPECT_NEAR(StatusGlyph::spinnerDegreesAt(0.8), 0, 1e-9);
}
