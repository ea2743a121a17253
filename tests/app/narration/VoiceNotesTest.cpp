// Voice notes as the model drives them while it records.

#include "app/library/CaptureLibrary.h"
#include "app/narration/VoiceNoteController.h"
#include "app/recording/ActiveRecording.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class VoiceNotesInModel : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        session = writeSession("notes", clock.now());
        model(false).library().setSessions({session});
        first = writeCapture(session, 1, BugStatus::analyzed());
        second = writeCapture(session, 2, BugStatus::analyzed());
        model().library().setWholeBugs({first, second});
    }

    test::FakeVoiceRecorder &recorder() { return speech.voiceNotes; }

    Session session;
    BugCapture first;
    BugCapture second;
};

} // namespace

TEST_F(VoiceNotesInModel, StoppingTheRecordingFinishesTheNoteBeforeNarrationEnds)
{
    AppModel &m = model();
    permissions.granted[PermissionKind::screenRecording] = true;
    m.recording().startRecording(CaptureSource{capture.content.displays.first()});
    ASSERT_TRUE(test::waitFor(
        [&m] { return m.activeRecording().recordingState() == RecordingState::recording; }));
    ASSERT_TRUE(speech.narration.running);
    recorder().transcript = QStringLiteral("spoken while stopping");
    m.voiceNotes().toggleVoiceNote(first.id);

    int narratorStopsAtAttach = -1;
    QObject::connect(&m.library(), &CaptureLibrary::bugsChanged, [&] {
        if (narratorStopsAtAttach < 0 && m.library().bug(first.id)->voiceNoteFileName)
            narratorStopsAtAttach = speech.narration.stops;
    });
    auto stop = m.recording().stopRecording();
    ASSERT_TRUE(test::waitFor([&] {
        pass(0.2);
        return m.activeRecording().recordingState() == RecordingState::idle;
    }));
    EXPECT_EQ(m.library().bug(first.id)->voiceTranscript, "spoken while stopping");
    EXPECT_EQ(narratorStopsAtAttach, 0);
    EXPECT_EQ(speech.narration.stops, 1);
}
