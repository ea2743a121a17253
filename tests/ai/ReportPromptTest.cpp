#include "ai/ReportPrompt.h"
#include "AiTestPrinting.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QString golden(const QString &name)
{
    QFile file(QStringLiteral(TOLLIX_TEST_DATA_DIR "/ai/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

InputEvent event(InputEventKind kind, double time)
{
    InputEvent made;
    made.kind = kind;
    made.time = time;
    return made;
}

InputEvent typing(double time, double endTime, const QString &text)
{
    InputEvent made = event(InputEventKind::typing, time);
    made.endTime = endTime;
    made.text = text;
    made.appName.emplace(QStringLiteral("Firefox"));
    return made;
}

InputEvent focus(double time, const QString &title)
{
    InputEvent made = event(InputEventKind::windowFocus, time);
    made.windowTitle = title;
    made.appName.emplace(QStringLiteral("Firefox"));
    return made;
}

InputEvent speech(double time, const QString &text)
{
    InputEvent made = event(InputEventKind::speech, time);
    made.text = text;
    return made;
}

AnnotationShape shape(ShapeKind kind, std::optional<QString> text = std::nullopt)
{
    AnnotationShape made;
    made.kind = kind;
    made.points = {{0.1, 0.1}, {0.2, 0.2}};
    made.colorHex = QStringLiteral("FF4554");
    made.lineWidth = 5;
    made.text = std::move(text);
    return made;
}

Annotation annotation(double time, const QString &note, QList<AnnotationShape> shapes)
{
    Annotation made;
    made.id = QUuid::createUuid();
    made.time = time;
    made.note = note;
    made.shapes = std::move(shapes);
    return made;
}

SampledFrame frame(double time, const QString &reason)
{
    return {time, QByteArray("jpeg"), reason, QStringLiteral("frame.jpg")};
}

// A request that fills every section of the body that a capture with
// frames can have.
BugAnalysisRequest richRequest()
{
    BugAnalysisRequest request;
    request.bugNumber = 42;
    request.clipDuration = 95.6;
    request.markOffset = 72.35;
    request.frames = {frame(60.0, QStringLiteral("after click")),
                      frame(72.2, QStringLiteral("bug marked here")), frame(75.5, QString())};
    request.comment = QStringLiteral("  The Save button does nothing.\nSee the toast.");
    request.annotations = {
        annotation(80, QStringLiteral("broken"),
                   {shape(ShapeKind::rectangle), shape(ShapeKind::arrow),
                    shape(ShapeKind::rectangle), shape(ShapeKind::text, QStringLiteral("Here"))}),
        annotation(10, QString(), {}),
        annotation(10, QString(), {shape(ShapeKind::marker)}),
    };
    request.environment.entries = {{QStringLiteral("OS"), QStringLiteral("Debian 12")},
                                   {QStringLiteral("App"), QStringLiteral("Firefox 128.3")}};
    KnownReport blank{QStringLiteral("R1"), QUuid::createUuid(), QStringLiteral("Crash on start"),
                      QStringLiteral("  \n"), std::nullopt};
    KnownReport filed{QStringLiteral("R2"), QUuid::createUuid(), QStringLiteral("Save is slow"),
                      QStringLiteral(" ") + QString(300, u's') + QStringLiteral(" "),
                      QStringLiteral("#12")};
    request.knownReports = {blank, filed};

    InputEvent click = event(InputEventKind::click, 5.0);
    click.frameX = 0.5;
    click.frameY = 0.25;
    click.appName = QStringLiteral("Firefox");
    click.windowTitle = QStringLiteral("Editor");
    click.domSelector = QStringLiteral("#save");
    InputEvent failed = event(InputEventKind::networkError, 14.0);
    failed.url = QStringLiteral("https://app.test/api/save");
    failed.method = QStringLiteral("POST");
    failed.status = 500;
    failed.requestBody = QStringLiteral("{\"doc\":1}");
    failed.responseBody = QStringLiteral("boom");
    request.events = {click,
                      focus(6.0, QStringLiteral("One")),
                      focus(6.5, QStringLiteral("Two")),
                      focus(7.0, QStringLiteral("Three")),
                      focus(8.0, QStringLiteral("Four")),
                      typing(10.0, 11.5, QStringLiteral("hello")),
                      typing(12.0, 13.6, QStringLiteral("world")),
                      failed,
                      speech(20.0, QStringLiteral("why is this not saving"))};
    return request;
}

// A capture made from speech, for a provider that takes the video.
BugAnalysisRequest spokenVideoRequest()
{
    BugAnalysisRequest request;
    request.bugNumber = 7;
    request.clipDuration = 3725.5;
    request.markOffset = 70.0;
    request.spokenStart = 60.0;
    request.comment = QStringLiteral("\n  Make the header sticky  \n");
    InputEvent click = event(InputEventKind::click, 10.0);
    request.events = {click, speech(30.0, QStringLiteral("earlier idea")),
                      speech(59.75, QStringLiteral("make the header")),
                      speech(70.25, QStringLiteral("sticky")),
                      speech(70.3, QStringLiteral("later idea"))};
    return request;
}

QString assembled(const BugAnalysisRequest &request)
{
    const ReportPrompt::Texts texts = ReportPrompt::build(request);
    QString out = texts.body + QStringLiteral("----- closing -----\n") + texts.closing +
                  QStringLiteral("\n----- captions -----\n");
    for (const SampledFrame &sampled : request.frames)
        out += ReportPrompt::frameCaption(sampled, request) + u'\n';
    for (const Annotation &drawn : request.annotations)
        out += ReportPrompt::annotatedFrameCaption(drawn) + u'\n';
    return out;
}

} // namespace

TEST(ReportPrompt, InstructionsAreTheFixedText)
{
    const QString instructions = ReportPrompt::build(richRequest()).instructions;
    EXPECT_EQ(instructions, golden(QStringLiteral("prompt-instructions.txt")));
    EXPECT_EQ(instructions.toUtf8().size(), 7005);
    EXPECT_EQ(instructions.count(u'\n'), 30);
}

TEST(ReportPrompt, RichCaptureWithFramesMatchesGolden)
{
    EXPECT_EQ(assembled(richRequest()), golden(QStringLiteral("prompt-frames.txt")));
}

TEST(ReportPrompt, SpokenCaptureForAVideoProviderMatchesGolden)
{
    EXPECT_EQ(assembled(spokenVideoRequest()), golden(QStringLiteral("prompt-video.txt")));
}

TEST(ReportPrompt, ClosingTextsHaveTheirExactLength)
{
    EXPECT_EQ(ReportPrompt::build(richRequest()).closing.toUtf8().size(), 475);
    EXPECT_EQ(ReportPrompt::build(spokenVideoRequest()).closing.toUtf8().size(), 469);
}

TEST(ReportPrompt, SectionsAppearOnlyWhenTheyHaveContent)
{
    BugAnalysisRequest request = richRequest();
    request.comment = QStringLiteral(" \n\t");
    request.includeTimeline = false;
    request.knownReports.clear();
    request.environment.entries.clear();
    request.annotations.clear();
    const QString body = ReportPrompt::build(request).body;
    for (const char *heading : {"## Tester comment", "## Input timeline", "## Already reported",
                                "## Environment", "## Tester annotations"})
        EXPECT_FALSE(body.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_TRUE(body.endsWith(QStringLiteral("chronologically.\n\n## Frames\n")));

    request.frames.clear();
    EXPECT_FALSE(ReportPrompt::build(request).body.contains(QStringLiteral("## Frames")));
}

TEST(ReportPrompt, FrameCaptionsRelateToTheMark)
{
    BugAnalysisRequest request;
    request.markOffset = 10;
    const struct
    {
        double time;
        const char *reason;
        const char *caption;
    } cases[] = {
        {9.75, "", "Frame @ 00:09.7 (at the bug mark)"},
        {10.25, "bug marked here", "Frame @ 00:10.2 (at the bug mark) — bug marked here"},
        {10.5, "", "Frame @ 00:10.5 (0 s after the mark)"},
        {13.0, "", "Frame @ 00:13.0 (3 s after the mark)"},
        {7.5, "", "Frame @ 00:07.5 (2 s before the mark)"},
        {4.25, "after typing", "Frame @ 00:04.2 (6 s before the mark) — after typing"},
        {8.5, "", "Frame @ 00:08.5 (2 s before the mark)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportPrompt::frameCaption(frame(c.time, QString::fromUtf8(c.reason)), request),
                  QString::fromUtf8(c.caption))
            << c.time;
}

TEST(ReportPrompt, AnnotationSummaries)
{
    const struct
    {
        QList<AnnotationShape> shapes;
        const char *summary;
    } cases[] = {
        {{}, "marks"},
        {{shape(ShapeKind::arrow), shape(ShapeKind::rectangle), shape(ShapeKind::rectangle)},
         "2 rectangles, an arrow"},
        {{shape(ShapeKind::text, QStringLiteral("Here"))}, "a text label (labels: \"Here\")"},
        {{shape(ShapeKind::ellipse), shape(ShapeKind::freehand), shape(ShapeKind::freehand),
          shape(ShapeKind::marker), shape(ShapeKind::text, QString()),
          shape(ShapeKind::text, QStringLiteral("a")), shape(ShapeKind::text, QStringLiteral("b"))},
         "a circle, 2 freehand marks, a highlighted area, 3 text labels (labels: \"a\", \"b\")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportPrompt::annotationSummary(c.shapes), QString::fromUtf8(c.summary));
}

TEST(ReportPrompt, CondensedEventsKeepTheLastOfAFocusBurstAndTheLatestEvents)
{
    const QList<InputEvent> burst = {focus(1.0, QStringLiteral("a")),
                                     focus(1.5, QStringLiteral("b")),
                                     focus(2.0, QStringLiteral("c"))};
    const QList<InputEvent> condensed = InputEvent::condensed(burst, 400);
    ASSERT_EQ(condensed.size(), 1);
    EXPECT_EQ(condensed.first().windowTitle, QStringLiteral("c"));

    const QList<InputEvent> apart = {focus(1.0, QStringLiteral("a")),
                                     focus(1.8, QStringLiteral("b"))};
    EXPECT_EQ(InputEvent::condensed(apart, 400).size(), 2);

    // A focus change after another kind of event is kept.
    const QList<InputEvent> mixed = {focus(1.0, QStringLiteral("a")),
                                     event(InputEventKind::click, 1.1),
                                     focus(1.2, QStringLiteral("b"))};
    EXPECT_EQ(InputEvent::condensed(mixed, 400).size(), 3);

    QList<InputEvent> many;
    for (int i = 0; i < 450; ++i)
        many.append(event(InputEventKind::click, i));
    const QList<InputEvent> latest = InputEvent::condensed(many, 400);
    ASSERT_EQ(latest.size(), 400);
    EXPECT_EQ(latest.first().time, 50);
    EXPECT_EQ(InputEvent::condensed(many, 150).first().time, 300);
}
