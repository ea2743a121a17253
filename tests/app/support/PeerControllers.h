#pragma once

#include "app/analysis/AgentScanController.h"
#include "app/analysis/AnalysisController.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureEventsController.h"
#include "app/markup/MarkupController.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <memory>

namespace tollix {

class AIProvider;
class ActiveRecording;
class AppSettings;
class AppWindows;
class BrowserBridge;
class CaptureEngines;
class CaptureLibrary;
class InputLog;
class MarkupOverlays;
class ProblemsController;
class ToastSink;

namespace platform {
class Clock;
class TimerSource;
} // namespace platform

} // namespace tollix

namespace tollix::test {

// The real controllers that marking, narration and voice notes call, made
// in the model's order over a test's library, recording and problems. Where
// one still reads the model through an interface of its own, it is answered
// from those same objects, as the model answers it.
class PeerControllers
{
public:
    // The services the peers use; a missing one leaves out what it does.
    struct Services
    {
        CaptureEngines *capture = nullptr;
        InputLog *input = nullptr;
        MarkupOverlays *markup = nullptr;
        BrowserBridge *browser = nullptr;
        AppWindows *windows = nullptr;
        ToastSink *toasts = nullptr;
        std::function<void()> beep;
    };

    PeerControllers(CaptureLibrary &library, ActiveRecording &recording,
                    ProblemsController &problems, AppSettings &settings,
                    platform::TimerSource &timers, const platform::Clock &clock, Services services);
    ~PeerControllers();
    PeerControllers(const PeerControllers &) = delete;
    PeerControllers &operator=(const PeerControllers &) = delete;

    // The provider the analysis queue is given; without one, queued captures
    // wait for a provider.
    std::shared_ptr<const AIProvider> provider;
    // The captures whose analysis ran, in order; a run ends as soon as it
    // starts, without changing its capture.
    QList<QUuid> analysed;

private:
    struct Answers;
    std::unique_ptr<Answers> m_answers;

public:
    CaptureEventsController captureEvents;
    BugListController bugList;
    AgentScanController agentScan;
    AnalysisController analysis;
    BrowserCaptureController browserCapture;
    MarkupController markup;
};

} // namespace tollix::test
