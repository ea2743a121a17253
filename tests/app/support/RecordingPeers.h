#pragma once

#include "app/library/CaptureLibrary.h"
#include "app/library/LibraryHealthController.h"
#include "app/permissions/PermissionsController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "support/RecordingFakes.h"
#include "support/SpeechFakes.h"
#include "support/TemporaryLibrary.h"

#include <memory>

namespace tollix {
class BrowserCaptureController;
class BugListController;
class MarkingController;
class MarkupController;
class NarrationController;
class VoiceNoteController;
} // namespace tollix

namespace tollix::test {

// A library in a temporary folder, what is being recorded, and the real
// features a recording runs beside, made in the model's order over fakes of
// the services: what the recording and the hot keys take.
class RecordingPeers
{
public:
    RecordingPeers();
    ~RecordingPeers();

    BugListController &bugList() const;
    VoiceNoteController &voiceNotes() const;
    BrowserCaptureController &browserCapture() const;
    MarkupController &markup() const;
    NarrationController &narration() const;
    MarkingController &marking() const;

    TemporaryLibrary folder;
    LibraryStore store{folder.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    ManualClock clock;
    ManualTimers timers;

    FakeCapture capture;
    FakeInput input;
    FakePermissions permissionProbe;
    FakeWindows windows;
    FakeBrowserBridge bridge;
    FakeMarkup overlays;
    FakeToolWheel toolWheel;
    FakeSpeech speech{clock};
    // What the problems show, and what the features beside show.
    FakeToasts problemToasts;
    FakeToasts featureToasts;
    int beeps = 0;

    ProblemsController problems{settings, &windows, &problemToasts,
                                [](const FixableProblem::Place &) {}};
    CaptureLibrary library{store, settings, problems, timers, clock};
    ActiveRecording activeRecording;
    LibraryHealthController libraryHealth{store, problems};
    PermissionsController permissions{&permissionProbe};

private:
    struct Features;
    std::unique_ptr<Features> m_features;
};

} // namespace tollix::test
