// The timeline strip under the bug player with 5,000 events: laying out its
// static picture and painting it into an image the strip's size. Goal: under
// 8 ms for both together, so a changed event list never stutters playback.
//
//   ninja -C build bench_timeline && build/bench/bench_timeline

#include "ui/detail/TimelineLayout.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace tollix;

constexpr int eventCount = 5'000;

TimelineLayout busyStrip()
{
    TimelineLayout layout;
    layout.duration = 180;
    layout.width = 900;
    const QList<InputEventKind> kinds{
        InputEventKind::click,    InputEventKind::drag,    InputEventKind::scroll,
        InputEventKind::keyPress, InputEventKind::typing,  InputEventKind::appFocus,
        InputEventKind::speech,   InputEventKind::jsError, InputEventKind::networkRequest};
    for (int i = 0; i < eventCount; ++i) {
        InputEvent event;
        event.time = layout.duration * i / eventCount;
        event.kind = kinds[i % kinds.size()];
        event.endTime = event.time + 0.4;
        layout.events.append(event);
    }
    for (int i = 0; i < 20; ++i) {
        Annotation annotation;
        annotation.id = QUuid::createUuid();
        annotation.time = 9.0 * i;
        layout.annotations.append(annotation);
        TimestampNote note;
        note.time = QStringLiteral("%1:%2").arg(i / 6).arg((i * 10) % 60, 2, 10, QLatin1Char('0'));
        layout.relevant.append(note);
    }
    layout.bugWindow = TimeRange{150, 165};
    layout.trim = TimeRange{140, 172};
    layout.markOffset = 170;
    return layout;
}

void layoutOnly(benchmark::State &state)
{
    const TimelineLayout layout = busyStrip();
    for (auto _ : state)
        benchmark::DoNotOptimize(layout.glyphs());
}
BENCHMARK(layoutOnly)->Unit(benchmark::kMillisecond);

void layoutAndPaint(benchmark::State &state)
{
    const TimelineLayout layout = busyStrip();
    QImage image(QSize(int(layout.width), int(layout.height)) * 2,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        layout.paint(painter);
    }
}
BENCHMARK(layoutAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
