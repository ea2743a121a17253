// The drawing overlay's repaint while the user draws over 400 kept strokes
// on a 1920x1080 screen: a whole-screen repaint (after a clear, a pin change
// or a screen that was covered), the repaint of the area a new pointer
// movement dirties, and, for a desktop without a compositor, the window
// shape that follows the strokes. Goal: under 8 ms a frame. For scale, the
// same whole-screen repaint painting every stroke, as the overlay does once
// after an undo or an erase among the kept strokes.
//
//   ninja -C build bench_overlay && build/bench/bench_overlay

#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "ui/markup/DrawPanel.h"
#include "ui/markup/DrawingOverlay.h"
#include "ui/markup/StrokeLayer.h"
#include "ui/markup/StrokePainter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace tollix;

const QRect screen(0, 0, 1920, 1080);

// 400 pinned strokes of every kind, each a hand-sized scribble or shape.
void drawKeptStrokes(DrawingOverlay &overlay, MarkupOverlays::DrawingTool &tool)
{
    QRandomGenerator random(19);
    const ShapeKind kinds[] = {ShapeKind::freehand, ShapeKind::marker, ShapeKind::rectangle,
                               ShapeKind::ellipse, ShapeKind::arrow};
    overlay.setPinNewStrokes(true);
    for (int i = 0; i < int(DrawingOverlay::maxStrokes); ++i) {
        tool.kind = kinds[i % 5];
        QPointF point(random.bounded(1800.0) + 60, random.bounded(960.0) + 60);
        overlay.beginStroke(point);
        for (int step = 0; step < 40; ++step) {
            point += QPointF(std::cos(step * 0.4) * 6, std::sin(step * 0.3) * 5);
            overlay.extendStroke(point);
        }
        overlay.finishStroke();
    }
}

struct Scene
{
    Scene()
    {
        DrawingOverlay::DrawingHooks hooks;
        hooks.frameRect = [] { return std::optional<QRect>(screen); };
        hooks.tool = [this] { return tool; };
        overlay.setHooks(hooks);
        drawKeptStrokes(overlay, tool);
        tool.kind = ShapeKind::freehand;
        overlay.beginStroke({400, 400});
    }

    // The next pointer position of the stroke being drawn.
    QPointF move()
    {
        ++step;
        return {400.0 + step % 600, 400 + 80 * std::sin(step * 0.05)};
    }

    MarkupOverlays::DrawingTool tool{ShapeKind::freehand, QStringLiteral("FF3B30"), 6.0};
    DrawingOverlay overlay{platform::Clock::system(), platform::TimerSource::system()};
    int step = 0;
};

// The area a pointer movement from last to next dirties.
QRect movedArea(const QPointF &last, const QPointF &next)
{
    return QRectF(last, next).normalized().adjusted(-16, -16, 16, 16).toAlignedRect();
}

// Repaints dirty as the overlay's window does; without a layer, paints
// every stroke.
void paint(QImage &image, Scene &scene, const QRect &dirty, StrokeLayer *layer)
{
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(dirty, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRect(dirty);
    if (layer)
        layer->paint(painter, dirty, QPointF(0, 0), screen.size(), 1.0, scene.overlay.strokes(),
                     scene.overlay.inProgress(), scene.overlay.now(), scene.overlay.timing());
    else
        StrokePainter(painter, QPointF(0, 0))
            .paint(scene.overlay.strokes(), scene.overlay.inProgress(), scene.overlay.now(),
                   scene.overlay.timing(), QRectF(dirty));
}

void WholeScreenRepaint(benchmark::State &state)
{
    Scene scene;
    StrokeLayer layer;
    QImage image(screen.size(), QImage::Format_ARGB32_Premultiplied);
    paint(image, scene, screen, &layer);
    for (auto _ : state) {
        scene.overlay.extendStroke(scene.move());
        paint(image, scene, screen, &layer);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("400 strokes, 1920x1080");
}

void WholeScreenRepaintPaintingEveryStroke(benchmark::State &state)
{
    Scene scene;
    QImage image(screen.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        scene.overlay.extendStroke(scene.move());
        paint(image, scene, screen, nullptr);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("400 strokes, 1920x1080, no layer");
}

void PointerMoveRepaint(benchmark::State &state)
{
    Scene scene;
    StrokeLayer layer;
    QImage image(screen.size(), QImage::Format_ARGB32_Premultiplied);
    paint(image, scene, screen, &layer);
    for (auto _ : state) {
        const QPointF last = scene.overlay.inProgress()->points.last();
        const QPointF next = scene.move();
        scene.overlay.extendStroke(next);
        paint(image, scene, movedArea(last, next), &layer);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("the segment just drawn");
}

void ShapeWithoutCompositor(benchmark::State &state)
{
    Scene scene;
    DrawPanel panel(scene.overlay, screen, false, {});
    panel.refreshShape();
    for (auto _ : state) {
        const QPointF last = scene.overlay.inProgress()->points.last();
        const QPointF next = scene.move();
        scene.overlay.extendStroke(next);
        panel.redrawRoot(movedArea(last, next));
        panel.refreshShape();
        benchmark::DoNotOptimize(panel.visibleRegion().rectCount());
    }
    state.SetLabel("window shape from 400 strokes");
}

BENCHMARK(WholeScreenRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeScreenRepaintPaintingEveryStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(PointerMoveRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(ShapeWithoutCompositor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
