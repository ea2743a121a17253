#include "support/PeerControllers.h"

#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"

namespace tollix::test {

PeerControllers::PeerControllers(CaptureLibrary &library, ActiveRecording &recording,
                                 ProblemsController &problems, AppSettings &settings,
                                 platform::TimerSource &timers, const platform::Clock &clock,
                                 const AppServices &services)
    : captureEvents(library, library.store()),
      bugFiles(library, problems, captureEvents, library.store(), settings, {}),
      filing(library, problems, captureEvents, bugFiles, settings, clock, nullptr),
      agentScan(clock), bugList(library, recording, library.store(), services.windows),
      analysisRuns(library, problems, captureEvents, filing, settings, &m_providers, clock,
                   nullptr),
      analysis(library, problems, filing, analysisRuns, settings, timers),
      browserCapture(recording, problems, settings, library.store(),
                     BrowserCaptureController::Services{services.browser, services.input, &clock,
                                                        &timers, services.markup}),
      markup(recording, browserCapture, settings,
             MarkupController::Services{services.capture, services.input, services.markup,
                                        services.toolWheel, services.toasts, services.beep})
{
    // No agent tools are looked for on the machine running the tests.
    agentScan.setAgentScanner([] { return QList<AgentCLI>(); });
    QObject::connect(&analysis, &AnalysisController::analysisActiveBugIDChanged, &analysis, [this] {
        if (const std::optional<QUuid> id = analysis.analysisActiveBugID())
            analysed.append(*id);
    });
}

PeerControllers::~PeerControllers() = default;

} // namespace tollix::test
