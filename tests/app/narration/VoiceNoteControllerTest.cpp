// Voice notes over a library in a temporary folder and the bug list's
// selection: which capture a note goes to, what a finished note leaves, and
// failures.

#include "app/narration/VoiceNoteController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/clock/TimerSource.h"
#include "support/AppFakes.h"
#include "support/LibraryAlone.h"
#include "support/LibraryRecords.h"
#include "support/PeerControllers.h"
#include "support/SpeechFakes.h"
#include "support/ToastRecorder.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tollix;
using Status = VoiceNoteEngine::Status;

namespace {

class VoiceNotes : public ::testing::Test, protected test::LibraryAlone
{
protected:
    void SetUp() override
    {
        session = test::writeSession(store, "notes", clock.now());
        library.setSessions({session});
        first = test::writeCapture(store, session, 1, BugStatus::analyzed());
        second = test::writeCapture(store, session, 2, BugStatus::analyzed());
        library.setWholeBugs({first, second});
    }

    test::FakeVoiceRecorder &recorder() { return speech.voiceNotes; }

    // Finishes the note under way the way the Stop button does.
    void finish()
    {
        bool done = false;
        [](VoiceNoteController &notes, bool &done) -> QCoro::Task<> {
            co_await notes.transcribeVoiceNote();
            done = true;
        }(notes, done);
        ASSERT_TRUE(test::waitFor([&] { return done; }));
    }

    QString notePath(const BugCapture &capture)
    {
        return *store.bugFolderPath(capture, session) + "/voice-note.m4a";
    }

    std::optional<BugCapture> readCapture(const BugCapture &capture, const Session &of) const
    {
        return test::readCapture(store, capture, of);
    }

    test::FakeSpeech speech{clock};
    test::ToastRecorder toasts;
    ActiveRecording recording;
    test::PeerControllers peers{library, recording, problems, settings, timers, clock, {}};
    VoiceNoteController notes{
        library, peers.bugList, settings, &speech, platform::TimerSource::system(), &toasts};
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
        notes.setLastMarkedBugID(c.lastMarked ? std::optional(second.id) : std::nullopt);
        peers.bugList.setSelectedBugID(c.selected ? std::optional(first.id) : std::nullopt);
        toasts.shown.clear();
        const int startsBefore = recorder().starts;
        notes.toggleVoiceNote(c.given ? std::optional(first.id) : std::nullopt);

        if (!c.target) {
            EXPECT_EQ(recorder().starts, startsBefore);
            ASSERT_EQ(toasts.shown.size(), 1);
            EXPECT_EQ(toasts.shown[0].title, "No bug to attach the note to");
            EXPECT_EQ(toasts.shown[0].symbol, "mic.slash");
            EXPECT_EQ(toasts.shown[0].duration, 1.6);
            EXPECT_FALSE(notes.voiceNoteBugID());
            continue;
        }
        const BugCapture &target = *c.target == 1 ? first : second;
        EXPECT_EQ(notes.voiceNoteBugID(), target.id);
        EXPECT_EQ(recorder().path, notePath(target));
        // The default microphone, whatever dictation uses.
        ASSERT_TRUE(recorder().startedDevice);
        EXPECT_FALSE(*recorder().startedDevice);
        ASSERT_FALSE(toasts.shown.isEmpty());
        EXPECT_EQ(toasts.shown.last().title, "Recording voice note for " + target.displayTitle());
        EXPECT_EQ(toasts.shown.last().subtitle, "Invoke again (or click Stop) to finish");
        recorder().cancel();
        notes.setVoiceNoteBugID(std::nullopt);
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
        recorder().transcript = c.transcript;
        notes.toggleVoiceNote(first.id);
        ASSERT_EQ(recorder().current.status, Status::recording);
        // A second toggle finishes the note, whichever capture is selected now.
        peers.bugList.setSelectedBugID(second.id);
        notes.toggleVoiceNote();
        ASSERT_TRUE(test::waitFor([&] { return recorder().current.status == Status::idle; }));
        QCoreApplication::processEvents();

        EXPECT_FALSE(notes.voiceNoteBugID());
        const BugCapture saved = *library.bug(first.id);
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
    recorder().failReason = QStringLiteral("No microphone input available.");
    notes.toggleVoiceNote(first.id);
    EXPECT_FALSE(notes.voiceNoteBugID());
    ASSERT_FALSE(toasts.shown.isEmpty());
    EXPECT_EQ(toasts.shown.last().title, "Voice note failed");
    EXPECT_EQ(toasts.shown.last().subtitle, "No microphone input available.");
    EXPECT_FALSE(toasts.shown.last().hasAction());

    // Stop after a failed start: the recorder is cancelled, nothing saved.
    finish();
    EXPECT_EQ(recorder().cancels, 1);
    EXPECT_FALSE(library.bug(first.id)->voiceNoteFileName);

    recorder().failReason.reset();
    notes.toggleVoiceNote(first.id);
    EXPECT_EQ(recorder().starts, 2);
    EXPECT_EQ(notes.voiceNoteBugID(), first.id);
}

TEST_F(VoiceNotes, ACaptureDeletedWhileRecordingGetsNothing)
{
    notes.toggleVoiceNote(second.id);
    // Gone from the library, as a deletion takes it.
    library.setWholeBugs({first});
    const qsizetype toastsBefore = toasts.shown.size();
    finish();
    EXPECT_FALSE(library.bug(second.id));
    EXPECT_EQ(toasts.shown.size(), toastsBefore);
    EXPECT_FALSE(notes.voiceNoteBugID());
}

TEST_F(VoiceNotes, ANoteEndedByTheTimeLimitStillReachesItsCapture)
{
    recorder().transcript = QStringLiteral("the dialog never closes");
    notes.toggleVoiceNote(first.id);
    recorder().reachLimit();

    EXPECT_FALSE(notes.voiceNoteBugID());
    EXPECT_EQ(library.bug(first.id)->voiceNoteFileName, "voice-note.m4a");
    EXPECT_EQ(library.bug(first.id)->voiceTranscript, "the dialog never closes");
    EXPECT_EQ(toasts.shown.last().title, "Voice note saved");
    // The next toggle starts a new note rather than finishing the old one.
    notes.toggleVoiceNote(second.id);
    EXPECT_EQ(notes.voiceNoteBugID(), second.id);

    // The limit also wins over a stop that is still waiting for its text.
    recorder().holdStop = true;
    recorder().transcript = QStringLiteral("the list jumps");
    notes.toggleVoiceNote();
    EXPECT_FALSE(notes.voiceNoteBugID());
    recorder().reachLimit();
    recorder().releaseStop();
    QCoreApplication::processEvents();
    EXPECT_EQ(library.bug(second.id)->voiceTranscript, "the list jumps");
}
