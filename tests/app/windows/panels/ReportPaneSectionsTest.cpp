#include "app/library/CaptureLibrary.h"
#include "app/narration/VoiceNoteController.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"
#include "ui/report/ReportPaneModel.h"
#include "windows/panels/PanelCollaborators.h"

#include <gtest/gtest.h>

using namespace tollix;
using VoiceState = ReportPaneModel::VoiceNoteState;

namespace {

BugCapture withReportWindow(const QString &start, const QString &end)
{
    BugCapture capture;
    capture.report = BugReport{};
    capture.report->bugWindow = BugWindow{start, end};
    return capture;
}

InputEvent spokenEvent(double time, std::optional<double> end, const QString &text)
{
    InputEvent event;
    event.id = QUuid::createUuid();
    event.kind = InputEventKind::speech;
    event.time = time;
    event.endTime = end;
    event.text = text;
    return event;
}

// A sound that plays until stopped; the test says when it has ended.
struct FakeAudio
{
    struct Clip final : AudioClip
    {
        explicit Clip(FakeAudio &audio) : audio(audio) {}
        bool isPlaying() const override { return !stopped && !audio.ended; }
        void stop() override { stopped = true; }
        FakeAudio &audio;
        bool stopped = false;
    };

    std::unique_ptr<AudioClip> play(const QString &path, double offset)
    {
        played.append({path, offset});
        return std::make_unique<Clip>(*this);
    }

    QList<std::pair<QString, double>> played;
    bool ended = false;
};

} // namespace

TEST(ReportPaneSections, BugWindowLineJumpsAheadOfTheWindow)
{
    struct Case
    {
        QString start;
        QString end;
        std::optional<ReportPaneModel::BugWindowLine> line;
    };
    const Case cases[] = {
        {"0:03", "0:09",
         ReportPaneModel::BugWindowLine{"0:03 – 0:09",
                                        "bug window (6s) — shaded red in the timeline", 2.5}},
        {"0:00", "0:05",
         ReportPaneModel::BugWindowLine{"0:00 – 0:05",
                                        "bug window (5s) — shaded red in the timeline", 0}},
        {"1:00", "2:30",
         ReportPaneModel::BugWindowLine{"1:00 – 2:30",
                                        "bug window (01:30) — shaded red in the timeline", 59.5}},
        {"soon", "0:05", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportPaneModel::bugWindowLine(withReportWindow(c.start, c.end)), c.line)
            << c.start.toStdString();
    EXPECT_FALSE(ReportPaneModel::bugWindowLine(BugCapture{}));
}

TEST(ReportPaneSections, EvidenceBoxAndItsStoredFileNames)
{
    BugCapture capture;
    EXPECT_FALSE(ReportPaneModel::showsEvidenceBox(capture));
    EXPECT_TRUE(ReportPaneModel::showsEvidenceBox(withReportWindow("x", "y")));
    capture.evidenceClipFileName = QStringLiteral("evidence-2.mp4");
    EXPECT_TRUE(ReportPaneModel::showsEvidenceBox(capture));
    EXPECT_EQ(ReportPaneModel::evidenceClipText(capture),
              "evidence-2.mp4 — trimmed clip of exactly the bug");
    capture.evidenceImageFileName = QStringLiteral("frame.jpg");
    EXPECT_EQ(ReportPaneModel::evidenceImageText(capture),
              "frame.jpg — the frame that shows the issue");
}

TEST(ReportPaneSections, AnnotationRowsAndKeyMoments)
{
    BugCapture capture;
    Annotation drawn;
    drawn.id = QUuid::createUuid();
    drawn.time = 5.0;
    AnnotationShape box;
    box.kind = ShapeKind::rectangle;
    drawn.shapes = {box, box};
    Annotation noted;
    noted.id = QUuid::createUuid();
    noted.time = 65.2;
    noted.note = QStringLiteral("Spinner never stops");
    capture.annotations = {drawn, noted};
    const auto rows = ReportPaneModel::annotationRows(capture);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].timeText, "00:05");
    EXPECT_TRUE(rows[0].hasShapes);
    EXPECT_EQ(rows[0].text, "2 rectangles");
    EXPECT_EQ(rows[1].timeText, "01:05");
    EXPECT_FALSE(rows[1].hasShapes);
    EXPECT_EQ(rows[1].text, "Spinner never stops");

    capture.report = BugReport{};
    capture.report->relevantTimestamps = {TimestampNote{QUuid(), "0:12", "Clicks Save"},
                                          TimestampNote{QUuid(), "later", "Gives up"}};
    const auto moments = ReportPaneModel::keyMoments(capture);
    ASSERT_EQ(moments.size(), 2);
    EXPECT_EQ(moments[0].seconds, 12.0);
    EXPECT_FALSE(moments[1].seconds);
}

TEST(ReportPaneSections, SpokenNoteTimes)
{
    EXPECT_EQ(ReportPaneModel::spokenNoteJumpTarget(spokenEvent(0.2, {}, "")), 0.0);
    EXPECT_DOUBLE_EQ(ReportPaneModel::spokenNoteJumpTarget(spokenEvent(12.0, {}, "")), 11.7);
    EXPECT_DOUBLE_EQ(ReportPaneModel::narrationPlayLength(spokenEvent(10.0, 12.5, "")), 3.5);
    EXPECT_DOUBLE_EQ(ReportPaneModel::narrationPlayLength(spokenEvent(10.0, {}, "")), 5.0);
    EXPECT_EQ(ReportPaneModel::elapsedText(59.4), "59s");
    EXPECT_EQ(ReportPaneModel::elapsedText(59.6), "60s");
    EXPECT_EQ(ReportPaneModel::elapsedText(60.0), "01:00");
}

class ReportPaneNotes : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        model().library().setSessions({session});
        first = addCapture(session, 1);
        second = addCapture(session, 2);
        services.timers = &timers;
        services.jumpTo = [this](double seconds) { jumps.append(seconds); };
        services.playAudio = [this](const QString &path, double offset) {
            return audio.play(path, offset);
        };
    }

    Session session = writeSession("Session", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    BugCapture first;
    BugCapture second;
    ReportPaneServices services;
    QList<double> jumps;
    FakeAudio audio;
    const ReportPaneModel::Collaborators panes = test::reportPaneCollaborators(model());
};

TEST_F(ReportPaneNotes, VoiceNoteStateBelongsToItsOwnCapture)
{
    ReportPaneModel firstPane(panes, first.id, services);
    ReportPaneModel secondPane(panes, second.id, services);
    EXPECT_EQ(firstPane.voiceNoteState(), VoiceState::none);

    firstPane.recordVoiceNote();
    ASSERT_TRUE(test::waitFor([&] { return model().voiceNotes().isRecordingVoiceNote(); }));
    EXPECT_EQ(firstPane.voiceNoteState(), VoiceState::recording);
    EXPECT_EQ(secondPane.voiceNoteState(), VoiceState::none);

    // A transcript without audio is a recorded note without a play button;
    // clearing it makes the note go.
    secondPane.setTranscript(QStringLiteral("typed by hand"));
    EXPECT_EQ(secondPane.voiceNoteState(), VoiceState::recorded);
    EXPECT_FALSE(secondPane.canPlayVoiceNote());
    secondPane.setTranscript(QString());
    EXPECT_FALSE(model().library().bug(second.id)->voiceTranscript);
    EXPECT_EQ(secondPane.voiceNoteState(), VoiceState::none);
}

TEST_F(ReportPaneNotes, AnnotationDeleteAndJumps)
{
    BugCapture drawn = first;
    Annotation annotation;
    annotation.id = QUuid::createUuid();
    annotation.time = 5.0;
    drawn.annotations = {annotation};
    drawn.report = BugReport{};
    drawn.report->bugWindow = BugWindow{"0:03", "0:09"};
    model().library().updateBug(drawn);
    ReportPaneModel pane(panes, first.id, services);

    pane.jumpToAnnotation(annotation.id);
    pane.jumpToKeyMoment({"0:12", "", 12.0});
    pane.jumpToKeyMoment({"soon", "", std::nullopt});
    pane.jumpToBugWindow();
    pane.jumpToSpokenNote(spokenEvent(12.0, {}, ""));
    EXPECT_EQ(jumps, (QList<double>{5.0, 12.0, 2.5, 11.7}));

    pane.deleteAnnotation(annotation.id);
    EXPECT_TRUE(model().library().bug(first.id)->annotations.isEmpty());
    EXPECT_TRUE(readCapture(first, session)->annotations.isEmpty());
}

// The pane's voice note player.
class ReportPaneVoice : public ReportPaneNotes
{};

TEST_F(ReportPaneVoice, VoicePlaybackEndsWhenTheSoundEnds)
{
    BugCapture noted = first;
    noted.voiceNoteFileName = QStringLiteral("voice-note.m4a");
    model().library().updateBug(noted);
    ReportPaneModel pane(panes, first.id, services);
    ASSERT_TRUE(pane.canPlayVoiceNote());
    pane.toggleVoicePlayback();
    EXPECT_TRUE(pane.voicePlaying());
    ASSERT_EQ(audio.played.size(), 1);
    EXPECT_TRUE(audio.played[0].first.endsWith("/voice-note.m4a"));
    timers.advance(1.0);
    EXPECT_TRUE(pane.voicePlaying());
    audio.ended = true;
    timers.advance(0.2);
    EXPECT_FALSE(pane.voicePlaying());
}
