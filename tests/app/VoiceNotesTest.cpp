#include "ModelFixture.h"
#include "support/WaitFor.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tollix;
using Status = VoiceNoteEngine::Status;

namespace {

class VoiceNotes : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        session = writeSession("notes", clock.now());
        model(false).setSessions({session});
        first = writeCapture(session, 1, BugStatus::analyzed());
        second = writeCapture(session, 2, BugStatus::analyzed());
        model().setBugs({first, second});
    }

    test::FakeVoiceRecorder &recorder() { return speech.voiceNotes; }

    // Finishes the note under way the way the Stop button does.
    void finish()
    {
        bool done = false;
        [](AppModel &m, bool &done) -> QCoro::Task<> {
            co_await m.transcribeVoiceNote();
            done = true;
        }(model(), done);
        ASSERT_TRUE(test::waitFor([&] { return done; }));
    }

    QString notePath(const BugCapture &capture)
    {
        return *model().bugFolderURL(capture) + "/voice-note.m4a";
    }

    Session session;
    BugCapture first;
    BugCapture second;
};

} // namespace

TEST_F(VoiceNotes, TheNoteGoesToTheGivenThenTheLastMarkedThenTheSelectedCapture)
{
    struct Case
    {
        const char *name;
        bool given;
        bool lastMarked;
        bool selected;
        std::optional<qint64> target;
    };
    const Case cases[] = {
        {"given wins", true, true, true, 1},
        {"last marked over selected", false, true, true, 2},
        {"selected", false, false, true, 1},
        {"nothing", false, false, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = model();
        m.setLastMarkedBugID(c.lastMarked ? std::optional(second.id) : std::nullopt);
        m.setSelectedBugID(c.selected ? std::optional(first.id) : std::nullopt);
        toasts.shown.clear();
        const int startsBefore = recorder().starts;
        m.toggleVoiceNote(c.given ? std::optional(first.id) : std::nullopt);

        if (!c.target) {
            EXPECT_EQ(recorder().starts, startsBefore);
            ASSERT_EQ(toasts.shown.size(), 1);
            EXPECT_EQ(toasts.shown[0].title, "No bug to attach the note to");
            EXPECT_EQ(toasts.shown[0].symbol, "mic.slash");
            EXPECT_EQ(toasts.shown[0].duration, 1.6);
            EXPECT_FALSE(m.voiceNoteBugID());
            continue;
        }
        const BugCapture &target = *c.target == 1 ? first : second;
        EXPECT_EQ(m.voiceNoteBugID(), target.id);
        EXPECT_EQ(recorder().path, notePath(target));
        // The default microphone, whatever dictation uses.
        ASSERT_TRUE(recorder().startedDevice);
        EXPECT_FALSE(*recorder().startedDevice);
        ASSERT_FALSE(toasts.shown.isEmpty());
        EXPECT_EQ(toasts.shown.last().title, "Recording voice note for " + target.displayTitle());
        EXPECT_EQ(toasts.shown.last().subtitle, "Invoke again (or click Stop) to finish");
        recorder().cancel();
        m.setVoiceNoteBugID(std::nullopt);
    }
}

TEST_F(VoiceNotes, AFinishedNoteIsAttachedAndShownAsAPreview)
{
    struct Case
    {
        QString transcript;
        QString subtitle;
        std::optional<QString> stored;
    };
    const QString longText = QString("word ").repeated(40).trimmed();
    const Case cases[] = {
        {longText, "“" + longText.left(60) + "…”", longText},
        {"menu broke", "“menu broke…”", "menu broke"},
        // No words heard: the audio is kept, the earlier transcript too.
        {"", "No speech recognized – audio kept", "menu broke"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.transcript.toStdString());
        AppModel &m = model();
        recorder().transcript = c.transcript;
        m.toggleVoiceNote(first.id);
        ASSERT_EQ(recorder().current.status, Status::recording);
        // A second toggle finishes the note, whichever capture is selected now.
        m.setSelectedBugID(second.id);
        m.toggleVoiceNote();
        ASSERT_TRUE(test::waitFor([&] { return recorder().current.status == Status::idle; }));
        QCoreApplication::processEvents();

        EXPECT_FALSE(m.voiceNoteBugID());
        const BugCapture saved = *m.bug(first.id);
        EXPECT_EQ(saved.voiceNoteFileName, "voice-note.m4a");
        EXPECT_EQ(saved.voiceTranscript, c.stored);
        EXPECT_EQ(readCapture(first, session)->voiceTranscript, c.stored);
        EXPECT_EQ(toasts.shown.last().title, "Voice note saved");
        EXPECT_EQ(toasts.shown.last().subtitle, c.subtitle);
        EXPECT_EQ(toasts.shown.last().duration, 1.6);
    }
}

TEST_F(VoiceNotes, AFailedStartIsShownAndTheNextToggleStartsAfresh)
{
    AppModel &m = model();
    recorder().failReason = QStringLiteral("No microphone input available.");
    m.toggleVoiceNote(first.id);
    EXPECT_FALSE(m.voiceNoteBugID());
    ASSERT_FALSE(toasts.shown.isEmpty());
    EXPECT_EQ(toasts.shown.last().title, "Voice note failed");
    EXPECT_EQ(toasts.shown.last().subtitle, "No microphone input available.");
    EXPECT_FALSE(toasts.shown.last().hasAction());

    // Stop after a failed start: the recorder is cancelled, nothing saved.
    finish();
    EXPECT_EQ(recorder().cancels, 1);
    EXPECT_FALSE(m.bug(first.id)->voiceNoteFileName);

    recorder().failReason.reset();
    m.toggleVoiceNote(first.id);
    EXPECT_EQ(recorder().starts, 2);
    EXPECT_EQ(m.voiceNoteBugID(), first.id);
}

TEST_F(VoiceNotes, ACaptureDeletedWhileRecordingGetsNothing)
{
    AppModel &m = model();
    m.toggleVoiceNote(second.id);
    m.deleteBug(second.id);
    const qsizetype toastsBefore = toasts.shown.size();
    finish();
    EXPECT_FALSE(m.bug(second.id));
    EXPECT_EQ(toasts.shown.size(), toastsBefore);
    EXPECT_FALSE(m.voiceNoteBugID());
}

TEST_F(VoiceNotes, ANoteEndedByTheTimeLimitStillReachesItsCapture)
{
    AppModel &m = model();
    recorder().transcript = QStringLiteral("the dialog never closes");
    m.toggleVoiceNote(first.id);
    recorder().reachLimit();

    EXPECT_FALSE(m.voiceNoteBugID());
    EXPECT_EQ(m.bug(first.id)->voiceNoteFileName, "voice-note.m4a");
    EXPECT_EQ(m.bug(first.id)->voiceTranscript, "the dialog never closes");
    EXPECT_EQ(toasts.shown.last().title, "Voice note saved");
    // The next toggle starts a new note rather than finishing the old one.
    m.toggleVoiceNote(second.id);
    EXPECT_EQ(m.voiceNoteBugID(), second.id);

    // The limit also wins over a stop that is still waiting for its text.
    recorder().holdStop = true;
    recorder().transcript = QStringLiteral("the list jumps");
    m.toggleVoiceNote();
    EXPECT_FALSE(m.voiceNoteBugID());
    recorder().reachLimit();
    recorder().releaseStop();
    QCoreApplication::processEvents();
    EXPECT_EQ(m.bug(second.id)->voiceTranscript, "the list jumps");
}

TEST_F(VoiceNotes, StoppingTheRecordingFinishesTheNoteBeforeNarrationEnds)
{
    AppModel &m = model();
    permissions.granted[PermissionKind::screenRecording] = true;
    m.startRecording(CaptureSource{capture.content.displays.first()});
    ASSERT_TRUE(test::waitFor([&m] { return m.recordingState() == RecordingState::recording; }));
    ASSERT_TRUE(speech.narration.running);
    recorder().transcript = QStringLiteral("spoken while stopping");
    m.toggleVoiceNote(first.id);

    int narratorStopsAtAttach = -1;
    QObject::connect(&m, &AppModel::bugsChanged, [&] {
        if (narratorStopsAtAttach < 0 && m.bug(first.id)->voiceNoteFileName)
            narratorStopsAtAttach = speech.narration.stops;
    });
    auto stop = m.stopRecording();
    ASSERT_TRUE(test::waitFor([&] {
        pass(0.2);
        return m.recordingState() == RecordingState::idle;
    }));
    EXPECT_EQ(m.bug(first.id)->voiceTranscript, "spoken while stopping");
    EXPECT_EQ(narratorStopsAtAttach, 0);
    EXPECT_EQ(speech.narration.stops, 1);
}
