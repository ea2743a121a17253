#include "ui/detail/EventListRules.h"
#include "ui/detail/SystemColors.h"
#include "ui/detail/TimelineLayout.h"
#include "ui/detail/TransportTexts.h"
#include "ui/detail/VideoPaneRules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

InputEvent event(double time, InputEventKind kind = InputEventKind::click)
{
    InputEvent e;
    e.time = time;
    e.kind = kind;
    return e;
}

TEST(BugDetailEventList, TheActiveRowLeadsThePlayhead)
{
    QList<InputEvent> events{event(1), event(2), event(2, InputEventKind::keyPress), event(3),
                             event(2.5, InputEventKind::windowFocus)};
    const auto shown = EventListRules::shownEvents(events);
    ASSERT_EQ(shown.size(), 4) << "window-focus changes are never listed";
    struct Case
    {
        double playhead;
        std::optional<qsizetype> row;
    };
    const Case cases[] = {
        {0.5, {}},            // before every event
        {0.8, 0},             // 0.2 s lead
        {1.75, 0}, {1.85, 2}, // of two events at 2 s the later in the list
        {10, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.playhead);
        const auto active = EventListRules::activeEventID(shown, c.playhead);
        if (c.row) {
            EXPECT_EQ(active, shown[*c.row].id);
        } else {
            EXPECT_FALSE(active);
        }
    }
    EXPECT_TRUE(EventListRules::shownEvents({event(1, InputEventKind::windowFocus)}).isEmpty());
    EXPECT_DOUBLE_EQ(EventListRules::selectTime(12.34), 12.14);
    EXPECT_EQ(EventListRules::selectTime(0.1), 0);
}

TEST(BugDetailEventList, EveryKindHasItsTintAndSymbol)
{
    using K = InputEventKind;
    struct Case
    {
        K kind;
        QColor tint;
        const char *symbol;
    };
    const Case cases[] = {
        {K::click, SystemColors::yellow(), "cursorarrow.click"},
        {K::rightClick, SystemColors::yellow(), "cursorarrow.click.2"},
        {K::drag, SystemColors::yellow(), "hand.draw"},
        {K::scroll, SystemColors::gray(), "scroll"},
        {K::typing, SystemColors::cyan(), "character.cursor.ibeam"},
        {K::shortcut, SystemColors::cyan(), "command"},
        {K::appFocus, SystemColors::secondaryLabel(), "macwindow.on.rectangle"},
        {K::bugMark, SystemColors::red(), "ladybug.fill"},
        {K::speech, SystemColors::green(), "waveform"},
        {K::navigation, SystemColors::indigo(), "safari"},
        {K::consoleLog, SystemColors::orange(), "terminal"},
        {K::jsError, SystemColors::red(), "xmark.octagon"},
        {K::networkRequest, SystemColors::blue(), "arrow.up.arrow.down"},
        {K::networkError, SystemColors::red(), "wifi.exclamationmark"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toText(c.kind).toStdString());
        EXPECT_EQ(EventListRules::tint(c.kind), c.tint);
        EXPECT_EQ(EventListRules::symbolName(c.kind), QString::fromLatin1(c.symbol));
    }
}

TEST(BugDetailTimeline, EventsAndMomentsLieWhereTheirTimesAre)
{
    TimelineLayout layout;
    layout.duration = 60;
    layout.width = 600;
    layout.events = {event(30),
                     event(-5, InputEventKind::keyPress),
                     event(90, InputEventKind::scroll),
                     event(10, InputEventKind::drag),
                     event(20, InputEventKind::speech),
                     event(25, InputEventKind::navigation)};
    layout.events[4].endTime = 26;
    Annotation annotation;
    annotation.id = QUuid::createUuid();
    annotation.time = 12;
    layout.annotations = {annotation};
    TimestampNote note;
    note.time = QStringLiteral("0:45");
    TimestampNote unreadable;
    unreadable.time = QStringLiteral("soon");
    layout.relevant = {note, unreadable};
    layout.bugWindow = TimeRange{20, 30};
    layout.trim = TimeRange{6, 54};
    layout.markOffset = 40;

    const auto glyphs = layout.glyphs();
    // Bug window, five drawn events (navigation has no glyph), one note, one
    // annotation, two trim shades and the mark.
    ASSERT_EQ(glyphs.size(), 1 + 5 + 1 + 1 + 2 + 1);
    EXPECT_EQ(glyphs[0].rect, QRectF(200, 0, 100, 28));
    EXPECT_TRUE(glyphs[0].stroke);
    EXPECT_EQ(glyphs[1].rect, QRectF(297, 11, 6, 6)); // click circle
    EXPECT_EQ(glyphs[2].rect, QRectF(-1, 19, 2, 5)) << "before 0 at the left edge";
    EXPECT_EQ(glyphs[3].rect, QRectF(599, 6, 2, 4)) << "past the end at the right edge";
    EXPECT_EQ(glyphs[4].rect, QRectF(100, 12, 3, 4)) << "a drag without end gets 3 points";
    EXPECT_EQ(glyphs[5].rect, QRectF(200, 24, 60, 3)); // speech bar
    EXPECT_EQ(glyphs[6].triangle,
              (QPolygonF{{QPointF(450, 27), QPointF(445, 20), QPointF(455, 20)}}));
    EXPECT_EQ(glyphs[7].triangle, (QPolygonF{{QPointF(120, 8), QPointF(115, 1), QPointF(125, 1)}}));
    EXPECT_EQ(glyphs[8].rect, QRectF(0, 0, 60, 28));
    EXPECT_EQ(glyphs[9].rect, QRectF(540, 0, 60, 28));
    EXPECT_EQ(glyphs[10].rect, QRectF(399, 0, 2, 28));

    layout.duration = 0;
    EXPECT_TRUE(layout.glyphs().isEmpty());
    EXPECT_EQ(TimelineLayout::playheadX(0, 5, 600), 0);
}

TEST(BugDetailTimeline, TheStaticPictureIsDrawnAgainOnlyWhenItChanges)
{
    TimelineLayout a;
    a.duration = 30;
    a.width = 400;
    a.events = {event(1), event(2), event(3)};
    TimelineLayout b = a;
    b.events[1] = event(2.5);
    EXPECT_TRUE(a.drawsSameAs(b)) << "the middle of a list is not compared";
    b.events.append(event(4));
    EXPECT_FALSE(a.drawsSameAs(b));
    b = a;
    b.trim = TimeRange{0, 30};
    EXPECT_FALSE(a.drawsSameAs(b));
    b = a;
    b.width = 401;
    EXPECT_FALSE(a.drawsSameAs(b));

    const auto moment = [](const char *time) {
        return TimestampNote::fromJson(QJsonObject{{"time", time}});
    };
    a.relevant = {moment("0:01"), moment("0:02"), moment("0:03")};
    b = a;
    EXPECT_TRUE(a.drawsSameAs(b));
    b.relevant[1] = moment("0:05");
    EXPECT_FALSE(a.drawsSameAs(b)) << "a key moment moved, as a new analysis may move one";
}

TEST(BugDetailTimeline, GesturesMapPointerPositionsToTimes)
{
    // Scrubbing, clamped to the strip.
    EXPECT_EQ(TimelineLayout::scrubTime(150, 600, 60), 15);
    EXPECT_EQ(TimelineLayout::scrubTime(-20, 600, 60), 0);
    EXPECT_EQ(TimelineLayout::scrubTime(700, 600, 60), 60);
    EXPECT_EQ(TimelineLayout::scrubTime(100, 600, 0), 0);

    struct Case
    {
        bool startHandle;
        double x;
        TimeRange expected;
    };
    const TimeRange trim{10, 40};
    const Case cases[] = {
        {true, 100, {10, 40}},
        {true, 500, {39.5, 40}}, // past the end handle: stops 0.5 s before it
        {true, -50, {0, 40}},
        {false, 50, {10, 10.5}}, // past the start handle
        {false, 900, {10, 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        const auto range = c.startHandle ? TimelineLayout::dragStartHandle(c.x, 600, 60, trim)
                                         : TimelineLayout::dragEndHandle(c.x, 600, 60, trim);
        EXPECT_DOUBLE_EQ(range.first, c.expected.first);
        EXPECT_DOUBLE_EQ(range.second, c.expected.second);
    }

    // The time label floats above the pointer, kept inside the strip.
    EXPECT_EQ(TimelineLayout::labelOffset(30, 600, 60), QPointF(276, -20));
    EXPECT_EQ(TimelineLayout::labelOffset(1, 600, 60), QPointF(0, -20));
    EXPECT_EQ(TimelineLayout::labelOffset(60, 600, 60), QPointF(548, -20));
    EXPECT_EQ(TimelineLayout::labelOffset(1, 40, 60), QPointF(-12, -20));
}

TEST(BugDetailVideoPane, DrawingsFadeAroundTheirMoment)
{
    Annotation a;
    a.time = 12;
    const QList<Annotation> annotations{a};
    struct Case
    {
        double t;
        std::optional<double> opacity;
    };
    const Case cases[] = {{11.85, {}},     {11.95, 1.0}, {12.5, 1.0},
                          {13, 5.0 / 6.0}, {15.5, 0.0},  {15.51, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.t);
        const auto visible = VideoPaneRules::visibleAnnotations(annotations, c.t);
        ASSERT_EQ(visible.size(), c.opacity ? 1 : 0);
        if (c.opacity) {
            EXPECT_NEAR(visible[0].opacity, *c.opacity, 1e-9);
        }
    }
}

TEST(BugDetailVideoPane, ClicksRippleForLessThanASecond)
{
    InputEvent click = event(10);
    click.frameX = 0.5;
    click.frameY = 0.25;
    InputEvent key = event(10, InputEventKind::keyPress);
    InputEvent noPosition = event(10.1);
    const QList<InputEvent> events{event(2), key, click, noPosition};
    const QSizeF size(800, 400);
    struct Case
    {
        double t;
        std::optional<std::pair<double, double>> radiusAlpha;
    };
    const Case cases[] = {{9.85, {}}, {9.95, {{8, 1}}}, {10.45, {{19, 0.5}}}, {10.95, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.t);
        const auto markers = VideoPaneRules::clickMarkers(events, c.t, size);
        ASSERT_EQ(markers.size(), c.radiusAlpha ? 1 : 0);
        if (c.radiusAlpha) {
            EXPECT_EQ(markers[0].center, QPointF(400, 100));
            EXPECT_NEAR(markers[0].radius, c.radiusAlpha->first, 1e-9);
            EXPECT_NEAR(markers[0].alpha, c.radiusAlpha->second, 1e-9);
        }
    }
}

TEST(BugDetailVideoPane, DrawingsKeepTheirProportionsAtEverySize)
{
    ClipInfo clip;
    clip.width = 1920;
    clip.height = 1080;
    EXPECT_DOUBLE_EQ(VideoPaneRules::aspectRatio({}, clip), 1920.0 / 1080.0);
    EXPECT_DOUBLE_EQ(VideoPaneRules::aspectRatio({1000, 500}, clip), 2.0);
    EXPECT_DOUBLE_EQ(VideoPaneRules::aspectRatio({}, std::nullopt), 16.0 / 9.0);
    EXPECT_EQ(VideoPaneRules::fittedRect({960, 700}, 16.0 / 9.0), QRectF(0, 80, 960, 540));

    AnnotationShape pen;
    pen.kind = ShapeKind::freehand;
    pen.lineWidth = 5;
    AnnotationShape marker = pen;
    marker.kind = ShapeKind::marker;
    EXPECT_DOUBLE_EQ(VideoPaneRules::strokeWidth(pen, 960), 4.8);
    EXPECT_DOUBLE_EQ(VideoPaneRules::strokeWidth(marker, 960), 16.8);
    EXPECT_DOUBLE_EQ(VideoPaneRules::strokeWidth(pen, 150), 1.0);
    EXPECT_DOUBLE_EQ(VideoPaneRules::labelFontSize(150), 10.0);

    struct Case
    {
        const char *hex;
        QColor text;
    };
    const Case cases[] = {{"FFCC00", Qt::black},  {"ffcc00", Qt::black},
                          {"#FFCC00", Qt::black}, {"FFFFFF", Qt::black},
                          {"FF3B30", Qt::white},  {"not a colour", Qt::white}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(VideoPaneRules::labelTextColor(QString::fromLatin1(c.hex)), c.text);
    }
    EXPECT_EQ(VideoPaneRules::shapeColor(QStringLiteral("nope")), SystemColors::red());
}

TEST(BugDetailTransport, TimeTexts)
{
    EXPECT_EQ(TransportTexts::timeLabel(75.46, 3725, true), "01:15.4 / 1:02:05");
    EXPECT_EQ(TransportTexts::timeLabel(3725.5, 3725, true), "62:05.5 / 1:02:05");
    EXPECT_EQ(TransportTexts::timeLabel(5, 90, false), "00:05 / 01:30");
}

} // namespace
