#include "input/PassiveOverlayWindows.h"
#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "ui/markup/DrawingOverlay.h"
#include "ui/markup/DrawingSurfaces.h"
#include "ui/markup/StrokeLayer.h"
#include "ui/markup/StrokePainter.h"

#include <QImage>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// Windows that only note what the overlay asked of them.
class FakeSurfaces final : public DrawingSurfaces
{
public:
    void showPanels(bool value) override
    {
        shown = true;
        passive = value;
    }
    void hidePanels() override { shown = false; }
    bool hasPanels() const override { return shown; }
    void setPassive(bool value) override { passive = value; }
    QSet<quint32> windowNumbers() const override { return {71, 72}; }
    void redraw(const QRectF &area) override { areas.append(area); }
    void redrawAll() override { ++fullRedraws; }
    bool closeNoteFields() override { return std::exchange(noteOpen, false); }

    bool shown = false;
    bool passive = false;
    bool noteOpen = false;
    QList<QRectF> areas;
    int fullRedraws = 0;
};

class MarkupOverlay : public ::testing::Test
{
protected:
    MarkupOverlay()
    {
        overlay.setSurfaces(&surfaces);
        setFrame(QRect(0, 0, 1920, 1080));
        overlay.setHooks(hooks);
    }

    void setFrame(std::optional<QRect> value)
    {
        frame = value;
        hooks.frameRect = [this] { return frame; };
        hooks.tool = [this] { return tool; };
        hooks.notePlaced = [this](const QPointF &, const QUuid &id) { placedNotes.append(id); };
        hooks.strokeFinished = [this] { ++finished; };
        hooks.escapePressed = [this] { ++escapes; };
        overlay.setHooks(hooks);
    }

    void draw(ShapeKind kind, QList<QPointF> points)
    {
        tool.kind = kind;
        overlay.beginStroke(points.takeFirst());
        for (const QPointF &point : points)
            overlay.extendStroke(point);
        overlay.finishStroke();
    }
    void line(QPointF from, QPointF to) { draw(ShapeKind::freehand, {from, to}); }

    // Clock and timers move together, a frame at a time.
    void pass(double seconds)
    {
        constexpr double step = 1.0 / 120.0;
        for (double done = 0; done < seconds; done += step) {
            clock.advance(step);
            timers.advance(step);
        }
    }

    double opacity(qsizetype index) const
    {
        return strokeOpacity(overlay.strokes().at(index), clock.hostTime(), overlay.timing());
    }

    test::ManualClock clock;
    test::ManualTimers timers;
    FakeSurfaces surfaces;
    DrawingOverlay overlay{clock, timers};
    DrawingOverlay::DrawingHooks hooks;
    std::optional<QRect> frame;
    MarkupOverlays::DrawingTool tool{ShapeKind::freehand, QStringLiteral("FF3B30"), 6.0};
    QList<QUuid> placedNotes;
    int finished = 0;
    int escapes = 0;
};

} // namespace

TEST(MarkupStroke, OpacityHoldsThenFadesLinearly)
{
    LiveStroke stroke;
    stroke.bornHost = 100;
    const StrokeTiming timing;
    struct Case
    {
        double age;
        bool pinned;
        double opacity;
        bool visible;
    };
    const Case cases[] = {
        {0.0, false, 1.0, true},    {3.0, false, 1.0, true},       {3.6, false, 0.5, true},
        {4.17, false, 0.025, true}, {4.177, false, 0.0192, false}, {30.0, false, -21.5, false},
        {30.0, true, 1.0, true},    {-1.0, false, 1.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.age);
        stroke.pinned = c.pinned;
        const double value = strokeOpacity(stroke, 100 + c.age, timing);
        EXPECT_NEAR(value, c.opacity, 1e-3);
        EXPECT_EQ(isVisibleOpacity(value), c.visible);
    }
}

// The kept-stroke layer must give exactly the pixels of painting every
// stroke, however the list changes between repaints: whole and partial
// repaints, pinned strokes joining, an undo among them, an unpin, and
// see-through markers overlapping in an order that shows.
TEST(MarkupStroke, TheKeptStrokeLayerPaintsWhatPaintingEveryStrokeDoes)
{
    const QSize size(320, 200);
    const QPointF origin(100, 50);
    const StrokeTiming timing;
    const double now = 100;
    int count = 0;
    const auto stroke = [&](ShapeKind kind, const char *hex, QList<QPointF> points, bool pinned,
                            double born = 99) {
        LiveStroke result;
        result.id = QUuid::fromString(
            QStringLiteral("{00000000-0000-0000-0000-%1}").arg(++count, 12, 10, QLatin1Char('0')));
        result.kind = kind;
        result.colorHex = QString::fromLatin1(hex);
        result.lineWidth = 6;
        result.bornHost = born;
        result.pinned = pinned;
        for (QPointF &point : points)
            point += origin;
        result.points = points;
        return result;
    };
    const auto paintedDirectly = [&](const QList<LiveStroke> &strokes,
                                     const std::optional<LiveStroke> &inProgress) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        StrokePainter(painter, origin).paint(strokes, inProgress, now, timing);
        painter.end();
        return image;
    };
    StrokeLayer layer;
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    const auto paintedThroughLayer = [&](const QList<LiveStroke> &strokes,
                                         const std::optional<LiveStroke> &inProgress,
                                         const QRect &area) {
        QPainter painter(&shown);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRect(area);
        layer.paint(painter, area, origin, size, 1.0, strokes, inProgress, now, timing);
        painter.end();
        return shown;
    };

    QList<LiveStroke> strokes{
        stroke(ShapeKind::marker, "FFCC00", {{10, 10}, {200, 120}}, true),
        stroke(ShapeKind::marker, "007AFF", {{200, 10}, {10, 150}}, true),
        stroke(ShapeKind::rectangle, "FF3B30", {{40, 40}, {180, 160}}, true),
        // Fading, between kept ones: painted after everything before it.
        stroke(ShapeKind::marker, "34C759", {{0, 100}, {300, 100}}, false, 96.5),
        stroke(ShapeKind::ellipse, "AF52DE", {{60, 20}, {260, 180}}, true),
    };
    std::optional<LiveStroke> drawing =
        stroke(ShapeKind::freehand, "000000", {{5, 190}, {150, 90}, {310, 180}}, false);
    const QRect whole(QPoint(0, 0), size);

    EXPECT_EQ(paintedThroughLayer(strokes, drawing, whole), paintedDirectly(strokes, drawing));
    EXPECT_EQ(layer.keptCount(), 3);
    // The pointer moves on: only its area is repainted.
    drawing->points.append(origin + QPointF(290, 140));
    EXPECT_EQ(paintedThroughLayer(strokes, drawing, QRect(160, 0, 160, 200)),
              paintedDirectly(strokes, drawing));

    struct Change
    {
        const char *what;
        std::function<void()> apply;
        qsizetype kept;
    };
    const Change changes[] = {
        {"the fading stroke is gone, the next kept one joins", [&] { strokes.removeAt(3); }, 4},
        {"a new pinned stroke joins",
         [&] {
             strokes.append(stroke(ShapeKind::freehand, "FF9500", {{0, 0}, {320, 200}}, true));
         },
         5},
        {"an undo among the kept ones", [&] { strokes.removeAt(1); }, 4},
        {"an unpin", [&] { strokes[1].pinned = false; }, 1},
        {"nothing pinned any more", [&] { strokes[0].pinned = false; }, 0},
    };
    for (const Change &change : changes) {
        change.apply();
        EXPECT_EQ(paintedThroughLayer(strokes, drawing, whole), paintedDirectly(strokes, drawing))
            << change.what;
        EXPECT_EQ(layer.keptCount(), change.kept) << change.what;
    }
}

TEST(MarkupStroke, EraserHitsWithinTheStrokesReach)
{
    const auto stroke = [](ShapeKind kind, QList<QPointF> points, double width = 6,
                           std::optional<QString> text = std::nullopt) {
        LiveStroke made;
        made.kind = kind;
        made.points = std::move(points);
        made.lineWidth = width;
        made.text = std::move(text);
        return made;
    };
    struct Case
    {
        const char *name;
        LiveStroke stroke;
        QPointF point;
        bool hit;
    };
    const Case cases[] = {
        {"rectangle inside",
         stroke(ShapeKind::rectangle, {{100, 100}, {200, 200}}),
         {150, 150},
         true},
        {"rectangle margin",
         stroke(ShapeKind::rectangle, {{200, 200}, {100, 100}}),
         {90, 150},
         true},
        {"rectangle beyond",
         stroke(ShapeKind::rectangle, {{100, 100}, {200, 200}}),
         {89, 150},
         false},
        {"line near segment", stroke(ShapeKind::freehand, {{0, 0}, {100, 0}}), {50, 10}, true},
        {"line far", stroke(ShapeKind::freehand, {{0, 0}, {100, 0}}), {50, 10.5}, false},
        {"line past its end", stroke(ShapeKind::freehand, {{0, 0}, {100, 0}}), {109, 0}, true},
        {"marker is broad", stroke(ShapeKind::marker, {{0, 0}, {100, 0}}, 4), {50, 14}, true},
        {"single point", stroke(ShapeKind::arrow, {{40, 40}}), {46, 48}, true},
        {"note label",
         stroke(ShapeKind::text, {{10, 100}}, 6, QStringLiteral("abc")),
         {50, 119},
         true},
        {"beyond note label",
         stroke(ShapeKind::text, {{10, 100}}, 6, QStringLiteral("abc")),
         {53, 100},
         false},
        {"no points", stroke(ShapeKind::freehand, {}), {0, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(strokeHit(c.stroke, c.point), c.hit);
    }
}

TEST_F(MarkupOverlay, StrokesFadeAfterTheirHoldAndTheTimerStopsWithTheLastFade)
{
    overlay.show();
    EXPECT_FALSE(overlay.hasFadeTimer());
    line({10, 10}, {200, 200});
    pass(1.0);
    line({300, 300}, {400, 400});
    ASSERT_TRUE(overlay.hasFadeTimer());
    surfaces.areas.clear();

    pass(2.1); // 3.1 s after the first stroke
    EXPECT_LT(opacity(0), 1.0);
    EXPECT_DOUBLE_EQ(opacity(1), 1.0);
    EXPECT_FALSE(surfaces.areas.isEmpty());

    pass(1.9); // the second stroke fades out at 4.2 s of its age
    ASSERT_TRUE(overlay.hasFadeTimer());
    pass(0.3);
    EXPECT_FALSE(isVisibleOpacity(opacity(1)));
    EXPECT_FALSE(overlay.hasFadeTimer());
    // Faded strokes are kept for a later capture.
    EXPECT_EQ(overlay.strokes().size(), 2);
    surfaces.areas.clear();
    pass(1.0);
    EXPECT_TRUE(surfaces.areas.isEmpty());
}

TEST_F(MarkupOverlay, HiddenOverlayRunsNoTimerAndKeepsItsStrokes)
{
    overlay.show();
    line({10, 10}, {200, 200});
    overlay.hide();
    EXPECT_FALSE(overlay.hasFadeTimer());
    EXPECT_EQ(overlay.strokes().size(), 1);
    overlay.show();
    EXPECT_TRUE(overlay.hasFadeTimer());
}

TEST_F(MarkupOverlay, PinnedStrokesStayUntilUnpinned)
{
    overlay.show();
    line({0, 0}, {50, 50}); // will have faded away
    pass(5.0);
    line({0, 0}, {60, 60}); // half faded
    pass(3.6);
    overlay.setPinNewStrokes(true);
    line({0, 0}, {70, 70});
    pass(20.0);
    EXPECT_DOUBLE_EQ(opacity(2), 1.0);
    EXPECT_FALSE(overlay.strokes()[0].pinned);
    EXPECT_FALSE(isVisibleOpacity(opacity(1)));

    // Pinning keeps what is still visible, not what has faded.
    overlay.setPinNewStrokes(false);
    line({0, 0}, {80, 80});
    pass(3.6);
    overlay.pinVisibleStrokes();
    EXPECT_EQ(overlay.strokes()[0].pinned, false);
    EXPECT_EQ(overlay.strokes()[3].pinned, true);
    pass(10.0);
    EXPECT_DOUBLE_EQ(opacity(3), 1.0);

    // Unpinned, kept strokes older than hold and fade vanish at once.
    overlay.unpinAll();
    EXPECT_FALSE(isVisibleOpacity(opacity(2)));
    EXPECT_FALSE(isVisibleOpacity(opacity(3)));
    EXPECT_FALSE(overlay.hasFadeTimer());
}

TEST_F(MarkupOverlay, KeepsAtMostFourHundredStrokesAndElevenMinutesOfUnpinnedOnes)
{
    overlay.setPinNewStrokes(true);
    line({0, 0}, {10, 10}); // the oldest, pinned
    overlay.setPinNewStrokes(false);
    for (int i = 1; i < 400; ++i)
        line({double(i), 0}, {double(i), 5});
    ASSERT_EQ(overlay.strokes().size(), 400);
    const QUuid second = overlay.strokes()[1].id;
    line({500, 0}, {500, 5});
    ASSERT_EQ(overlay.strokes().size(), 400);
    // The cap drops the oldest, pinned or not.
    EXPECT_EQ(overlay.strokes().first().id, second);

    clock.advance(661);
    overlay.setPinNewStrokes(true);
    line({0, 0}, {9, 9});
    EXPECT_EQ(overlay.strokes().size(), 1);
}

TEST_F(MarkupOverlay, UndoAndEraseRemoveOneStrokeAtATime)
{
    overlay.show();
    line({0, 0}, {100, 0});
    line({0, 5}, {100, 5});
    pass(30.0); // both long faded
    tool.kind = ShapeKind::freehand;
    overlay.beginStroke({500, 500});
    overlay.extendStroke({600, 600});
    overlay.undo(); // cancels only the stroke in progress
    EXPECT_FALSE(overlay.inProgress());
    EXPECT_EQ(overlay.strokes().size(), 2);

    const QUuid older = overlay.strokes()[0].id;
    line({0, 200}, {100, 200});
    overlay.undo();
    ASSERT_EQ(overlay.strokes().size(), 2);

    // The two lines overlap under the eraser: the newest goes first.
    EXPECT_TRUE(overlay.erase({50, 3}));
    ASSERT_EQ(overlay.strokes().size(), 1);
    EXPECT_EQ(overlay.strokes()[0].id, older);
    EXPECT_FALSE(overlay.erase({50, 300}));
    EXPECT_TRUE(overlay.erase({50, 3}));
    EXPECT_TRUE(overlay.strokes().isEmpty());
    overlay.undo(); // nothing left: nothing happens
    EXPECT_TRUE(overlay.strokes().isEmpty());
}

TEST_F(MarkupOverlay, StrokesKeepTheirPointsAsTheirKindNeeds)
{
    overlay.show();
    // A click without a drag draws nothing.
    draw(ShapeKind::freehand, {{10, 10}});
    EXPECT_TRUE(overlay.strokes().isEmpty());
    EXPECT_EQ(finished, 0);

    draw(ShapeKind::rectangle, {{10, 10}, {300, 300}, {50, 80}, {120, 90}});
    ASSERT_EQ(overlay.strokes().size(), 1);
    EXPECT_EQ(overlay.strokes()[0].points, (QList<QPointF>{{10, 10}, {120, 90}}));
    EXPECT_EQ(finished, 1);

    tool.kind = ShapeKind::freehand;
    overlay.beginStroke({10, 10});
    surfaces.areas.clear();
    overlay.extendStroke({11, 10.5}); // too close to the last point
    EXPECT_TRUE(surfaces.areas.isEmpty());
    overlay.extendStroke({12, 10});
    EXPECT_EQ(overlay.inProgress()->points.size(), 2);
    EXPECT_EQ(surfaces.areas.size(), 1);

    // Changing click-through drops a stroke in progress.
    overlay.setPassive(true);
    EXPECT_FALSE(overlay.inProgress());
}

TEST_F(MarkupOverlay, ShapesAreNormalisedToTheRecordedFrame)
{
    struct Case
    {
        const char *name;
        std::optional<QRect> frame;
        ShapeKind kind;
        QList<QPointF> points;
        std::optional<QList<NPoint>> expected;
    };
    const Case cases[] = {
        {"rectangle on the full screen",
         QRect(0, 0, 1920, 1080),
         ShapeKind::rectangle,
         {{480, 270}, {700, 100}, {960, 540}},
         QList<NPoint>{{0.25, 0.25}, {0.5, 0.5}}},
        {"window frame",
         QRect(100, 50, 800, 600),
         ShapeKind::arrow,
         {{100, 50}, {500, 350}},
         QList<NPoint>{{0, 0}, {0.5, 0.5}}},
        {"one point inside, the rest clamped",
         QRect(0, 0, 1000, 1000),
         ShapeKind::freehand,
         {{-500, 500}, {500, 500}, {1500, 1200}},
         QList<NPoint>{{0, 0.5}, {0.5, 0.5}, {1, 1}}},
        {"within the margin",
         QRect(0, 0, 1000, 1000),
         ShapeKind::freehand,
         {{-20, 500}, {-10, 600}},
         QList<NPoint>{{0, 0.5}, {0, 0.6}}},
        {"outside beyond the margin",
         QRect(0, 0, 1000, 1000),
         ShapeKind::freehand,
         {{-21, 500}, {-500, 600}},
         std::nullopt},
        {"no recorded frame", std::nullopt, ShapeKind::rectangle, {{0, 0}, {10, 10}}, std::nullopt},
        {"a frame of one pixel",
         QRect(0, 0, 1, 400),
         ShapeKind::rectangle,
         {{0, 0}, {1, 10}},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        overlay.clear();
        setFrame(c.frame);
        tool = {ShapeKind::freehand, QStringLiteral("00FF00"), 4.0};
        draw(c.kind, c.points);
        ASSERT_EQ(overlay.strokes().size(), 1);
        const std::optional<AnnotationShape> &shape = overlay.strokes()[0].shape;
        ASSERT_EQ(shape.has_value(), c.expected.has_value());
        if (!shape)
            continue;
        EXPECT_EQ(shape->kind, c.kind);
        EXPECT_EQ(shape->colorHex, "00FF00");
        EXPECT_EQ(shape->lineWidth, 4.0);
        EXPECT_NE(shape->id, overlay.strokes()[0].id);
        ASSERT_EQ(shape->points.size(), c.expected->size());
        for (qsizetype i = 0; i < shape->points.size(); ++i) {
            EXPECT_NEAR(shape->points[i].x, c.expected->at(i).x, 1e-9);
            EXPECT_NEAR(shape->points[i].y, c.expected->at(i).y, 1e-9);
        }
    }
}

TEST_F(MarkupOverlay, NotesNeedTextAndAPlaceOnTheRecording)
{
    overlay.show();
    overlay.placeNote(QStringLiteral(" \n\t "), {100, 100});
    EXPECT_TRUE(overlay.strokes().isEmpty());
    EXPECT_EQ(surfaces.fullRedraws, 1);

    overlay.placeNote(QStringLiteral("  Wrong total \n"), {960, 270});
    ASSERT_EQ(overlay.strokes().size(), 1);
    const LiveStroke note = overlay.strokes()[0];
    EXPECT_EQ(note.kind, ShapeKind::text);
    EXPECT_EQ(note.text, "Wrong total");
    ASSERT_TRUE(note.shape);
    EXPECT_EQ(note.shape->text, "Wrong total");
    EXPECT_EQ(note.shape->points, (QList<NPoint>{{0.5, 0.25}}));
    EXPECT_EQ(placedNotes, QList<QUuid>{note.id});

    overlay.setNoteSelector(note.id, QStringLiteral("#total"));
    EXPECT_EQ(overlay.strokes()[0].shape->domSelector, "#total");
    overlay.setNoteSelector(QUuid::createUuid(), QStringLiteral("#other"));
    EXPECT_EQ(overlay.strokes()[0].shape->domSelector, "#total");

    // Without a recorded frame a note is dropped at once.
    setFrame(std::nullopt);
    overlay.placeNote(QStringLiteral("lost"), {10, 10});
    EXPECT_EQ(overlay.strokes().size(), 1);
    EXPECT_EQ(placedNotes.size(), 1);
}

TEST_F(MarkupOverlay, ShapesBetweenIncludeBothEnds)
{
    const double start = clock.hostTime();
    line({0, 0}, {10, 10});
    clock.advance(1);
    setFrame(std::nullopt); // drawn, but not for the capture
    line({0, 0}, {10, 10});
    setFrame(QRect(0, 0, 100, 100));
    clock.advance(1);
    line({0, 0}, {10, 10});
    clock.advance(1);
    line({0, 0}, {10, 10});
    const QList<DrawingOverlay::DrawnShape> found = overlay.shapes(start, start + 2);
    ASSERT_EQ(found.size(), 2);
    EXPECT_DOUBLE_EQ(found[0].bornHost, start);
    EXPECT_DOUBLE_EQ(found[1].bornHost, start + 2);
}

TEST_F(MarkupOverlay, EscapeClosesANoteFirst)
{
    overlay.show();
    surfaces.noteOpen = true;
    overlay.escapePressed();
    EXPECT_EQ(escapes, 0);
    overlay.escapePressed();
    EXPECT_EQ(escapes, 1);
}

TEST_F(MarkupOverlay, PassiveWindowsArePublishedWhileShown)
{
    overlay.setPassive(true);
    EXPECT_TRUE(passiveOverlayWindowNumbers().isEmpty());
    overlay.show();
    EXPECT_TRUE(surfaces.passive);
    EXPECT_EQ(passiveOverlayWindowNumbers(), (QSet<quint32>{71, 72}));
    overlay.setPassive(false);
    EXPECT_TRUE(passiveOverlayWindowNumbers().isEmpty());
    overlay.setPassive(true);
    EXPECT_FALSE(passiveOverlayWindowNumbers().isEmpty());
    overlay.hide();
    EXPECT_TRUE(passiveOverlayWindowNumbers().isEmpty());
}
