#include "trackers/markdown/IssueMarkdown.h"

#include "model/CaptureEvidence.h"
#include "model/TextCut.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QString golden(const QString &name)
{
    QFile file(QStringLiteral(TOLLIX_TEST_DATA_DIR "/trackers/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing golden text " << name.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Compares with a golden text; on a difference, writes the actual text
// beside the test binary for review.
void expectGolden(const QString &actual, const QString &name)
{
    const QString expected = golden(name);
    if (actual == expected)
        return;
    QFile out(QDir::current().filePath(name + QStringLiteral(".actual")));
    if (out.open(QIODevice::WriteOnly))
        out.write(actual.toUtf8());
    ADD_FAILURE() << "differs from " << name.toStdString() << "; actual text in "
                  << out.fileName().toStdString() << "\n"
                  << actual.toStdString();
}

InputEvent event(double time, InputEventKind kind)
{
    InputEvent made;
    made.time = time;
    made.kind = kind;
    return made;
}

InputEvent appFocus(double time, const std::optional<QString> &app,
                    const std::optional<QString> &bundleID)
{
    InputEvent made = event(time, InputEventKind::appFocus);
    made.appName = app;
    made.bundleID = bundleID;
    return made;
}

InputEvent textEvent(double time, InputEventKind kind, const QString &text)
{
    InputEvent made = event(time, kind);
    made.text = text;
    return made;
}

ClipInfo clip(double duration, double markOffset, double preRoll, double postRoll)
{
    ClipInfo info;
    info.fileName = QStringLiteral("capture.mp4");
    info.durationSeconds = duration;
    info.markOffset = markOffset;
    info.preRollSeconds = preRoll;
    info.postRollSeconds = postRoll;
    return info;
}

Annotation annotation(double time, const QString &note, const QList<AnnotationShape> &shapes = {})
{
    Annotation made;
    made.time = time;
    made.note = note;
    made.shapes = shapes;
    return made;
}

AnnotationShape shape(const std::optional<QString> &selector)
{
    AnnotationShape made;
    made.domSelector = selector;
    return made;
}

// A capture with everything a report can show: a clip, evidence choices, a
// report, annotations, an environment and a spoken start before the window.
BugCapture richCapture()
{
    BugCapture capture;
    capture.number = 7;
    capture.comment = QStringLiteral("Clicked Save twice; nothing happened.");
    capture.voiceTranscript = QStringLiteral("The save button does nothing at all");
    capture.clip = clip(95, 80, 120, 5);
    capture.spokenStart = 15;
    capture.evidenceClipFileName = QStringLiteral("evidence.mp4");

    CaptureEvidence evidence;
    evidence.replay = true;
    evidence.retain = RetainDuration::oneMinute;
    evidence.logs = false;
    evidence.network = true;
    evidence.errors = true;
    capture.evidence = evidence;

    capture.annotations = {
        annotation(75.2, QStringLiteral("Spinner stops here"),
                   {shape(std::nullopt), shape(QStringLiteral("#save-status"))}),
        annotation(30, QStringLiteral("")),
        annotation(18.4, QStringLiteral("Save is pressed")),
    };
    capture.environment.entries = {
        {QStringLiteral("OS"), QStringLiteral("Debian GNU/Linux 12")},
        {QStringLiteral("App | build"), QStringLiteral("Editor 4.2 | beta")},
    };

    BugReport report;
    report.title = QStringLiteral("  Save button does nothing\n");
    report.summary = QStringLiteral("Pressing Save leaves the document unsaved.");
    report.expectedBehavior = QStringLiteral("The document is saved and the status reads Saved.");
    report.actualBehavior = QStringLiteral("The request fails with HTTP 500 and nothing is shown.");
    report.reproductionSteps = {QStringLiteral("Open a draft"), QStringLiteral("Type some text"),
                                QStringLiteral("Press Save")};
    report.relevantTimestamps = {
        {QUuid::createUuid(), QStringLiteral("00:18"), QStringLiteral("Save is clicked")},
        {QUuid::createUuid(), QStringLiteral("00:21"), QStringLiteral("The save request fails")}};
    report.severity = BugSeverity::high;
    report.confidence = 0.82;
    report.uncertaintyNotes = QStringLiteral("The server log was not visible.");
    report.environmentObservations = {QStringLiteral("Firefox on a 1080p display")};
    report.bugWindow = BugWindow{QStringLiteral("00:16"), QStringLiteral("00:27")};
    capture.report = report;
    return capture;
}

QList<InputEvent> richEvents()
{
    InputEvent earlyClick = event(5, InputEventKind::click);

    InputEvent save = event(18, InputEventKind::click);
    save.appName = QStringLiteral("Firefox");
    save.windowTitle = QStringLiteral("Draft — Editor");
    save.frameX = 0.5;
    save.frameY = 0.25;
    save.domTag = QStringLiteral("button");
    save.domText = QStringLiteral("Save");

    InputEvent typing = textEvent(19, InputEventKind::typing, QStringLiteral("hunter2 secret"));
    typing.appName = QStringLiteral("Firefox");

    InputEvent request = event(21, InputEventKind::networkRequest);
    request.method = QStringLiteral("POST");
    request.url = QStringLiteral("https://app.example.com/api/save?draft=1");
    request.status = 500;
    request.durationMs = 120;
    request.requestBody = QStringLiteral(R"({"text":"hello"})");
    request.responseBody = QStringLiteral(R"({"error":"boom"})");

    InputEvent shortcut = textEvent(24, InputEventKind::shortcut, QStringLiteral("Ctrl+S"));
    shortcut.appName = QStringLiteral("Firefox");

    InputEvent navigation = event(27, InputEventKind::navigation);
    navigation.url = QStringLiteral("https://app.example.com/drafts");

    InputEvent windowFocus = event(26, InputEventKind::windowFocus);
    windowFocus.windowTitle = QStringLiteral("Drafts");

    return {
        earlyClick,
        appFocus(16, QStringLiteral("Firefox"), QStringLiteral("firefox")),
        appFocus(17, QStringLiteral("Tollix"), QStringLiteral("tollix")),
        save,
        typing,
        textEvent(20, InputEventKind::consoleLog, QStringLiteral("autosave tick")),
        request,
        textEvent(22, InputEventKind::consoleError,
                  QStringLiteral("Uncaught TypeError: doc is undefined")),
        textEvent(23, InputEventKind::consoleError, QStringLiteral("Font failed to load")),
        shortcut,
        appFocus(25, QStringLiteral("Firefox"), QStringLiteral("firefox")),
        windowFocus,
        navigation,
        event(79.9, InputEventKind::bugMark),
        event(90, InputEventKind::click),
    };
}

// The events a filing passes on: those that the capture's evidence choices
// allow, with only the first console error attached.
QList<InputEvent> filedEvents(const BugCapture &capture)
{
    const QList<InputEvent> events = richEvents();
    const QString attached = CaptureEvidence::errorKey(events.at(7));
    return CaptureEvidence::filterEvents(events, capture.evidence, {attached});
}

TEST(IssueMarkdownGolden, RichCaptureTrackerBody)
{
    const BugCapture capture = richCapture();
    const IssueMarkdown::TrackerBody body = IssueMarkdown::trackerBody(
        capture, filedEvents(capture), {QStringLiteral("bug"), QStringLiteral("ui")});
    EXPECT_EQ(body.title, QStringLiteral("Save button does nothing"));
    EXPECT_EQ(body.labels, QStringList({QStringLiteral("bug"), QStringLiteral("ui")}));
    expectGolden(body.body, QStringLiteral("rich-capture-body.md"));
}

TEST(IssueMarkdownGolden, RichCaptureAgentBriefNamesTheRecording)
{
    BugCapture capture = richCapture();
    capture.report->title = QStringLiteral("Save button does nothing");
    const QString brief = IssueMarkdown::agentBrief(
        capture, QUrl::fromLocalFile(QStringLiteral("/home/tester/Tollix/capture.mp4")),
        filedEvents(capture));
    expectGolden(brief, QStringLiteral("rich-capture-brief.md"));
}

TEST(IssueMarkdownGolden, BareCaptureTrackerBody)
{
    BugCapture capture;
    capture.number = 3;
    capture.comment = QStringLiteral("Login spinner never stops");
    const IssueMarkdown::TrackerBody body = IssueMarkdown::trackerBody(capture, {}, {});
    EXPECT_EQ(body.title, QStringLiteral("Item #3"));
    expectGolden(body.body, QStringLiteral("bare-capture-body.md"));

    const QString brief = IssueMarkdown::agentBrief(capture, std::nullopt, {});
    EXPECT_EQ(brief, QStringLiteral("# Item #3\n\n_Reproduce and fix this issue. Reproduction "
                                    "steps, expected/actual behaviour, and the console/network "
                                    "context captured while it happened are below._\n\n"
                                    "## Tester notes\nLogin spinner never stops\n\n"
                                    "---\n_Captured with Tollix._\n"));
}

QString renderReport(const BugReport &report)
{
    BugCapture capture;
    return IssueMarkdown::render(capture, report, std::nullopt, {}, true);
}

TEST(IssueMarkdownRender, MetaLineShowsOnlyWhatTheReportKnows)
{
    const struct
    {
        ReportType type;
        BugSeverity severity;
        double confidence;
        std::optional<BugWindow> window;
        QString metaLine;
    } cases[] = {
        {ReportType::bug, BugSeverity::unknown, 0, std::nullopt, {}},
        {ReportType::feature, BugSeverity::high, 0.856, std::nullopt,
         QStringLiteral("**Type:** Feature · **Severity:** High · **AI confidence:** 86%\n\n")},
        {ReportType::bug, BugSeverity::unknown, 0.004, std::nullopt,
         QStringLiteral("**AI confidence:** 0%\n\n")},
        {ReportType::improvement, BugSeverity::critical, 0,
         BugWindow{QStringLiteral("00:05"), QStringLiteral("00:09")},
         QStringLiteral("**Type:** Improvement · **Severity:** Critical · **Bug window:** "
                        "00:05–00:09\n\n")},
    };
    for (const auto &testCase : cases) {
        BugReport report;
        report.reportType = testCase.type;
        report.severity = testCase.severity;
        report.confidence = testCase.confidence;
        report.bugWindow = testCase.window;
        EXPECT_EQ(renderReport(report),
                  testCase.metaLine + QStringLiteral("---\n_Captured with Tollix._\n"));
    }
}

TEST(IssueMarkdownRender, SectionTitlesFollowTheReportType)
{
    const struct
    {
        ReportType type;
        QString steps;
        QString expected;
        QString actual;
    } cases[] = {
        {ReportType::bug, QStringLiteral("Steps to reproduce"), QStringLiteral("Expected behavior"),
         QStringLiteral("Actual behavior")},
        {ReportType::improvement, QStringLiteral("What to change"),
         QStringLiteral("Desired behavior"), QStringLiteral("Current behavior")},
        {ReportType::feature, QStringLiteral("Acceptance criteria"), QStringLiteral("Goal"),
         QStringLiteral("Current state")},
    };
    for (const auto &testCase : cases) {
        BugReport report;
        report.reportType = testCase.type;
        report.reproductionSteps = {QStringLiteral("one"), QString()};
        report.expectedBehavior = QStringLiteral("want");
        report.actualBehavior = QStringLiteral("got");
        const QString text = renderReport(report);
        EXPECT_TRUE(text.contains(QStringLiteral("## ") + testCase.steps +
                                  QStringLiteral("\n1. one\n2. \n\n")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("## ") + testCase.expected +
                                  QStringLiteral("\nwant\n\n")));
        EXPECT_TRUE(
            text.contains(QStringLiteral("## ") + testCase.actual + QStringLiteral("\ngot\n\n")));
    }
}

TEST(IssueMarkdownRender, TesterNotesNeedMoreThanBlanks)
{
    const struct
    {
        QString comment;
        bool shown;
    } cases[] = {
        {QStringLiteral("\n\n"), true},
        {QStringLiteral(" \t\u00a0 "), false},
        {QString(), false},
        {QStringLiteral("  note  "), true},
    };
    for (const auto &testCase : cases) {
        BugCapture capture;
        capture.comment = testCase.comment;
        const QString text = IssueMarkdown::render(capture, BugReport(), std::nullopt, {}, true);
        const QString section =
            QStringLiteral("## Tester notes\n") + testCase.comment + QStringLiteral("\n\n");
        EXPECT_EQ(text.startsWith(section), testCase.shown) << text.toStdString();
    }
}

QString renderEvents(const QList<InputEvent> &events, const std::optional<ClipInfo> &clipInfo)
{
    BugCapture capture;
    capture.clip = clipInfo;
    return IssueMarkdown::render(capture, BugReport(), std::nullopt, events, true);
}

TEST(IssueMarkdownRender, ErrorsAreTheLastTwentyFiveInsideTheWindow)
{
    QList<InputEvent> events;
    events << textEvent(1, InputEventKind::jsError, QStringLiteral("before the window"));
    for (int i = 0; i < 30; ++i)
        events << textEvent(50 + i, InputEventKind::consoleError,
                            QStringLiteral("error %1").arg(i));
    events << textEvent(200, InputEventKind::networkError, QStringLiteral("after the window"));

    // Mark at 90 with a minute of pre-roll and 10 s after: 30 to 100.5.
    const QString text = renderEvents(events, clip(120, 90, 60, 10));
    EXPECT_FALSE(text.contains(QStringLiteral("window")));
    EXPECT_FALSE(text.contains(QStringLiteral("error 4\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("## Console / network errors\n```\n"
                                             "00:55.0  console.error  error 5\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("01:19.0  console.error  error 29\n```\n\n")));
    EXPECT_EQ(text.count(QStringLiteral("console.error")), 25);
}

TEST(IssueMarkdownRender, NetworkActivityCountsEveryRequestButListsSixty)
{
    QList<InputEvent> events;
    for (int i = 0; i < 75; ++i) {
        InputEvent request = event(i, InputEventKind::networkRequest);
        request.url = QStringLiteral("https://example.com/r/%1").arg(i);
        request.status = 200;
        events << request;
    }
    const QString text = renderEvents(events, std::nullopt);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<details>\n<summary>Network activity (75 "
                                               "requests)</summary>\n\n```\n00:15.0  GET /r/15 → "
                                               "200\n")))
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("GET /r/")), 60);
}

TEST(IssueMarkdownRender, FencesOutgrowBackticksInTheText)
{
    const QString threeTicks = renderEvents(
        {textEvent(1, InputEventKind::jsError, QStringLiteral("bad ```code```"))}, std::nullopt);
    EXPECT_TRUE(
        threeTicks.contains(QStringLiteral("\n````\n00:01.0  JS error  bad ```code```\n````\n")))
        << threeTicks.toStdString();
    const QString noTicks = renderEvents(
        {textEvent(1, InputEventKind::jsError, QStringLiteral("plain"))}, std::nullopt);
    EXPECT_TRUE(noTicks.contains(QStringLiteral("\n```\n00:01.0  JS error  plain\n```\n")));
}

TEST(IssueMarkdownRender, TypedTextIsHiddenBehindBullets)
{
    const QString hundred(100, u'x');
    const QString text = renderEvents(
        {textEvent(1, InputEventKind::typing, hundred), event(2, InputEventKind::typing)},
        std::nullopt);
    EXPECT_TRUE(text.contains(QStringLiteral("00:01.0  typed ") + QString(40, u'•') +
                              QStringLiteral(" (100 characters, hidden)\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("00:02.0  typed • (0 characters, hidden)\n")));
    EXPECT_FALSE(text.contains(hundred));

    BugCapture capture;
    const QString shown = IssueMarkdown::render(
        capture, BugReport(), std::nullopt,
        {textEvent(1, InputEventKind::typing, QStringLiteral("visible"))}, false);
    EXPECT_TRUE(shown.contains(QStringLiteral("00:01.0  typed \"visible\"\n")));
}

TEST(IssueMarkdownRender, TimelineLeavesOutSystemAndRepeatedFocusChanges)
{
    const QString systemComponent = *InputEvent::systemBundleIDs().cbegin();
    const QString text = renderEvents(
        {
            appFocus(1, QStringLiteral("Editor"), QStringLiteral("Editor")),
            event(2, InputEventKind::click),
            appFocus(3, QStringLiteral("Editor"), QStringLiteral("Editor")),
            appFocus(4, QStringLiteral("Tollix"), QStringLiteral("tollix")),
            appFocus(5, QStringLiteral("Panel"), systemComponent),
            appFocus(6, QStringLiteral("UserNotificationCenter"), std::nullopt),
            appFocus(7, QStringLiteral("Terminal"), std::nullopt),
            appFocus(8, QStringLiteral("Editor"), QStringLiteral("Editor")),
            event(9, InputEventKind::windowFocus),
        },
        std::nullopt);
    EXPECT_TRUE(text.contains(QStringLiteral("<summary>Input timeline (4 events)</summary>\n\n```\n"
                                             "00:01.0  switched to Editor\n"
                                             "00:02.0  click\n"
                                             "00:07.0  switched to Terminal\n"
                                             "00:08.0  switched to Editor\n```\n</details>\n\n")))
        << text.toStdString();
}

TEST(IssueMarkdownRender, TimelineKeepsTheLatestHundredFifty)
{
    QList<InputEvent> events;
    for (int i = 0; i < 160; ++i)
        events << event(i, InputEventKind::scroll);
    const QString text = renderEvents(events, std::nullopt);
    EXPECT_TRUE(text.contains(QStringLiteral("Input timeline (160 events)")));
    EXPECT_EQ(text.count(QStringLiteral("  scroll\n")), 150);
    EXPECT_TRUE(text.contains(QStringLiteral("```\n00:10.0  scroll\n")));
}

TEST(IssueMarkdownRender, WithoutAClipEveryEventCountsAndNothingIsRecorded)
{
    BugCapture capture;
    capture.evidenceClipFileName = QStringLiteral("evidence.mp4");
    const QString text = IssueMarkdown::render(
        capture, BugReport(), QUrl::fromLocalFile(QStringLiteral("/tmp/capture.mp4")),
        {textEvent(5000, InputEventKind::jsError, QStringLiteral("late"))}, true);
    EXPECT_TRUE(text.contains(QStringLiteral("JS error  late")));
    EXPECT_FALSE(text.contains(QStringLiteral("## Recording")));
}

TEST(IssueMarkdownRender, EvidenceChoicesLimitThePreRoll)
{
    const struct
    {
        std::optional<RetainDuration> retain;
        bool showsEventAtTen;
    } cases[] = {
        // Mark at 200 with 250 s of pre-roll and nothing after.
        {std::nullopt, false},                  // 60 s: from 140
        {RetainDuration::twentySeconds, false}, // from 180
        {RetainDuration::fiveMinutes, true},    // 250 s: from 0
        {RetainDuration::fullBuffer, true},     // from 0
    };
    for (const auto &testCase : cases) {
        BugCapture capture;
        capture.clip = clip(210, 200, 250, 0);
        if (testCase.retain) {
            CaptureEvidence evidence;
            evidence.retain = *testCase.retain;
            capture.evidence = evidence;
        }
        const QString text = IssueMarkdown::render(
            capture, BugReport(), std::nullopt,
            {textEvent(10, InputEventKind::jsError, QStringLiteral("early")),
             textEvent(200.5, InputEventKind::jsError, QStringLiteral("at the end"))},
            true);
        EXPECT_EQ(text.contains(QStringLiteral("early")), testCase.showsEventAtTen);
        EXPECT_TRUE(text.contains(QStringLiteral("at the end")));
    }
}

TEST(IssueMarkdownRender, AnnotationsAndEnvironment)
{
    BugCapture capture;
    capture.annotations = {
        annotation(
            65, QStringLiteral("second"),
            {shape(QString()), shape(QStringLiteral("div > a")), shape(QStringLiteral("p"))}),
        annotation(3, QString(), {shape(QStringLiteral("ignored"))}),
        annotation(4, QStringLiteral("first")),
    };
    capture.environment.entries = {{QStringLiteral("a|b"), QStringLiteral("x|y")}};
    const QString text = IssueMarkdown::render(capture, BugReport(), std::nullopt, {}, true);
    EXPECT_EQ(text, QStringLiteral("## Timestamped notes\n"
                                   "- `00:04` first\n"
                                   "- `01:05` second  (⌖ `div > a`)\n\n"
                                   "## Environment\n| | |\n|---|---|\n| a|b | x\\|y |\n\n"
                                   "---\n_Captured with Tollix._\n"));
}

// How a Markdown reader shows a text: its pieces of code, and the links it
// finds anywhere.
struct ReadMarkdown
{
    QStringList code;
    QStringList links;
};

ReadMarkdown readMarkdown(const QString &markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    ReadMarkdown read;
    for (QTextBlock block = document.begin(); block != document.end(); block = block.next())
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextCharFormat format = piece.fragment().charFormat();
            if (format.isAnchor())
                read.links << format.anchorHref();
            else if (format.fontFixedPitch())
                read.code << piece.fragment().text();
        }
    return read;
}

// Texts that a web page, a model's answer or a file name could bring, each
// trying to leave its code span and become a link.
const QStringList hostileTexts = {
    QStringLiteral("div > a"),
    QStringLiteral("a`[x](http://evil.example)`"),
    QStringLiteral("a``[x](http://evil.example)``b"),
    QStringLiteral("`[x](http://evil.example)"),
    QStringLiteral("[x](http://evil.example)`"),
    QStringLiteral("`` [x](http://evil.example) ``"),
    QStringLiteral(" [x](http://evil.example) "),
    QStringLiteral("<a href=\"http://evil.example\">x</a>"),
    QStringLiteral("```"),
    QStringLiteral("a\n\n[x](http://evil.example) `"),
    QStringLiteral("a\r\n\r\n[x](http://evil.example)"),
};

// A code span shows its line breaks as spaces.
QString shownInCode(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

TEST(IssueMarkdownRender, HostileTextsStayInsideTheirCodeSpans)
{
    for (const QString &hostile : hostileTexts) {
        SCOPED_TRACE(hostile.toStdString());
        BugCapture capture;
        capture.annotations = {annotation(4, QStringLiteral("note"), {shape(hostile)})};
        ClipInfo recording = clip(10, 5, 5, 5);
        recording.fileName = hostile;
        capture.clip = recording;
        BugReport report;
        report.relevantTimestamps = {{QUuid::createUuid(), hostile, QStringLiteral("moment")}};

        const QString text = IssueMarkdown::render(
            capture, report, QUrl::fromLocalFile(QStringLiteral("/tmp/") + hostile), {}, true);
        const ReadMarkdown read = readMarkdown(text);
        EXPECT_EQ(read.links, QStringList());
        // The moment, the selector, the clip's name and the folder it lies in.
        EXPECT_EQ(read.code.count(shownInCode(hostile)), 3) << read.code.join(u'|').toStdString();
        EXPECT_TRUE(read.code.contains(QStringLiteral("/tmp/") + shownInCode(hostile)));
    }
}

TEST(IssueMarkdownTrackerBody, CutsBodiesOverSixtyThousandCharacters)
{
    const QString footer = QStringLiteral("---\n_Captured with Tollix._\n");
    const QString note = QStringLiteral("\n\n_… truncated: the full captured context is in "
                                        "Tollix (export the bundle for everything)._\n");
    EXPECT_EQ(characterCount(note), 92);
    // "## Tester notes\n" + comment + "\n\n" + footer.
    const qsizetype frame = 16 + 2 + footer.size();
    for (const qsizetype length : {qsizetype(60'000), qsizetype(60'001)}) {
        BugCapture capture;
        BugReport report;
        report.title = QStringLiteral("Long");
        capture.report = report;
        // Flags are one character made of two code points.
        capture.comment = QString(length - frame - 1, u'a') + QStringLiteral("🇩🇪");
        const QString body = IssueMarkdown::trackerBody(capture, {}, {}).body;
        if (length == 60'000) {
            EXPECT_EQ(characterCount(body), 60'000);
            EXPECT_TRUE(body.endsWith(footer));
        } else {
            EXPECT_EQ(characterCount(body), 60'000 + 92);
            EXPECT_TRUE(body.endsWith(note));
        }
    }
}

TEST(IssueMarkdownTrackerBody, ACutClosesItsCodeWithinTheLimit)
{
    const QString note = QStringLiteral("\n\n_… truncated: the full captured context is in "
                                        "Tollix (export the bundle for everything)._\n");
    const struct
    {
        const char16_t *markdown;
        qsizetype limit;
        // The cut before the note.
        const char16_t *cut;
    } cases[] = {
        {u"abcdefg", 6, u"abcdef"},
        // The cut moves back by the closing line and its line break.
        {u"```\nabcdefghij", 12, u"```\nabcd\n```"},
        {u"~~~~ sh\nabcdefghij", 16, u"~~~~ sh\nabc\n~~~~"},
        {u"```\nabc\ndefghij", 12, u"```\nabc\n```"},
        // Moved back, it may leave the code.
        {u"text\n```\nabcdef", 9, u"text\n"},
        {u"text\n```\nx", 8, u"text"},
        // Code in a quote or a list item ends with it; closed code needs no
        // closing.
        {u"> ```\n> abcdefghij", 12, u"> ```\n> abcd"},
        {u"- ```\n  abcdefghij", 12, u"- ```\n  abcd"},
        {u"```\nab\n```\ncdefghij", 14, u"```\nab\n```\ncde"},
        // A line of three backticks is no fence in a code span's paragraph.
        {u"a ```\nbcdefghij", 10, u"a ```\nbcde"},
    };
    for (const auto &c : cases) {
        const QString markdown = QString::fromUtf16(c.markdown);
        EXPECT_EQ(IssueMarkdown::truncated(markdown, c.limit), QString::fromUtf16(c.cut) + note)
            << markdown.toStdString();
        EXPECT_EQ(IssueMarkdown::truncated(markdown, markdown.size()), markdown);
    }
}

// Read back by a CommonMark reader, the note after a cut is text below the
// code the cut fell in, and that code keeps its lines.
TEST(IssueMarkdownTrackerBody, ACutInsideCodeClosesTheCodeBeforeTheNote)
{
    const QString line = QStringLiteral("at Frame.call (frame.js:10) *x*\n");
    const qsizetype count = 60'000 / line.size() + 1;
    const auto isCode = [](const QTextBlock &block) {
        return block.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage);
    };
    const auto previousWithText = [](QTextBlock block) {
        while (block.isValid() && block.text().isEmpty())
            block = block.previous();
        return block;
    };
    for (const QString &comment : {QStringLiteral("```\n") + line.repeated(count),
                                   QStringLiteral("~~~~ text\n") + line.repeated(count),
                                   QStringLiteral("- ```\n  ") + QString(60'000, u'x'),
                                   (QStringLiteral("    ") + line).repeated(count)}) {
        BugCapture capture;
        capture.comment = comment;
        const QString body = IssueMarkdown::trackerBody(capture, {}, {}).body;
        QTextDocument document;
        document.setMarkdown(body, QTextDocument::MarkdownDialectGitHub);
        const QTextBlock last = previousWithText(document.lastBlock());
        ASSERT_TRUE(last.isValid());
        EXPECT_EQ(last.text(), QStringLiteral("… truncated: the full captured context is in "
                                              "Tollix (export the bundle for everything)."))
            << body.right(200).toStdString();
        EXPECT_FALSE(isCode(last));
        // The last line of code, cut short.
        const QTextBlock code = previousWithText(last.previous());
        EXPECT_TRUE(isCode(code)) << code.text().toStdString();
        EXPECT_TRUE(line.startsWith(code.text()) || QString(code.text()).remove(u'x').isEmpty())
            << code.text().toStdString();
    }
}

TEST(IssueMarkdownTrackerBody, TheBodyNeverNamesTheLocalRecording)
{
    BugCapture capture = richCapture();
    const QString body = IssueMarkdown::trackerBody(capture, {}, {}).body;
    EXPECT_TRUE(body.contains(QStringLiteral("Screen recording `capture.mp4` (01:35, bug marked "
                                             "at 01:20).\n")));
    EXPECT_FALSE(body.contains(QStringLiteral("stored locally")));
}

} // namespace
