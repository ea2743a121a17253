#include "support/RecordingPeers.h"

#include "app/browser/BrowserCaptureController.h"
#include "app/library/BugListController.h"
#include "app/marking/MarkingController.h"
#include "app/marking/TrayStatusController.h"
#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/narration/VoiceNoteController.h"
#include "support/PeerControllers.h"

namespace tollix::test {

struct RecordingPeers::Features
{
    explicit Features(RecordingPeers &peers)
        : controllers(peers.library, peers.activeRecording, peers.problems, peers.settings,
                      peers.timers, peers.clock,
                      AppServices{.toasts = &peers.featureToasts,
                                  .windows = &peers.windows,
                                  .toolWheel = &peers.toolWheel,
                                  .beep = [&peers] { ++peers.beeps; },
                                  .capture = &peers.capture,
                                  .input = &peers.input,
                                  .markup = &peers.overlays,
                                  .browser = &peers.bridge}),
          voiceNotes(peers.library, controllers.bugList, peers.settings, &peers.speech,
                     peers.timers, &peers.featureToasts),
          narration(peers.library, peers.activeRecording, peers.problems, voiceNotes,
                    peers.settings,
                    NarrationController::Services{&peers.speech, &peers.input, &peers.windows,
                                                  &peers.featureToasts},
                    peers.timers, peers.clock),
          trayStatus(peers.timers),
          marking(peers.library, peers.activeRecording,
                  MarkingController::Peers{controllers.agentScan, controllers.analysis,
                                           controllers.browserCapture, controllers.captureEvents,
                                           controllers.markup, narration, voiceNotes, trayStatus},
                  peers.settings,
                  MarkingController::Services{&peers.windows, &peers.featureToasts, &peers.capture,
                                              &peers.input, &peers.overlays,
                                              [&peers] { ++peers.beeps; }, nullptr},
                  peers.timers, peers.clock)
    {
        QObject::connect(&controllers.browserCapture, &BrowserCaptureController::markRequested,
                         &marking, &MarkingController::markBug);
        QObject::connect(&narration, &NarrationController::markRequested, &marking,
                         &MarkingController::markBug);
    }

    // Declared in the order they are made, so they go in the reverse.
    PeerControllers controllers;
    VoiceNoteController voiceNotes;
    NarrationController narration;
    TrayStatusController trayStatus;
    MarkingController marking;
};

RecordingPeers::RecordingPeers() : m_features(std::make_unique<Features>(*this)) {}

RecordingPeers::~RecordingPeers() = default;

BugListController &RecordingPeers::bugList() const
{
    return m_features->controllers.bugList;
}

VoiceNoteController &RecordingPeers::voiceNotes() const
{
    return m_features->voiceNotes;
}

BrowserCaptureController &RecordingPeers::browserCapture() const
{
    return m_features->controllers.browserCapture;
}

MarkupController &RecordingPeers::markup() const
{
    return m_features->controllers.markup;
}

NarrationController &RecordingPeers::narration() const
{
    return m_features->narration;
}

MarkingController &RecordingPeers::marking() const
{
    return m_features->marking;
}

} // namespace tollix::test
