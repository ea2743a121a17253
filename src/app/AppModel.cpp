#include "app/AppModel.h"

#include "app/Toasts.h"
#include "app/analysis/AgentScanController.h"
#include "app/analysis/AnalysisController.h"
#include "app/analysis/AnalysisRunController.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/filing/FilingController.h"
#include "app/handoff/HandoffController.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/library/BugEditsController.h"
#include "app/library/BugFilesController.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/LibraryHealthController.h"
#include "app/library/RecoveryController.h"
#include "app/library/SavedCapturesController.h"
#include "app/marking/MarkingController.h"
#include "app/marking/TrayStatusController.h"
#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/narration/SpeechEngines.h"
#include "app/narration/VoiceNoteController.h"
#include "app/permissions/PermissionsController.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "app/recording/RecordingEngines.h"
#include "capture/AudioInputDevices.h"
#include "model/AppLog.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QFutureWatcher>
#include <QPromise>

namespace tollix {

namespace {

std::optional<QUuid> parseProjectID(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

struct AppModel::Features
{
    // Made first and let go last: every other part may report a problem.
    std::unique_ptr<ProblemsController> problems;
    // Made next: every feature reads and writes the library.
    std::unique_ptr<CaptureLibrary> library;
    std::unique_ptr<ActiveRecording> activeRecording;
    std::unique_ptr<LibraryHealthController> libraryHealth;
    std::unique_ptr<PermissionsController> permissions;
    std::unique_ptr<CaptureEventsController> captureEvents;
    std::unique_ptr<BugEditsController> bugEdits;
    std::unique_ptr<BugFilesController> bugFiles;
    // Made early and let go late: failures are redacted with its stored
    // secrets wherever they come from.
    std::unique_ptr<FilingController> filing;
    std::unique_ptr<AgentScanController> agentScan;
    std::unique_ptr<HandoffController> handoff;
    std::unique_ptr<BugListController> bugList;
    std::unique_ptr<ProjectsController> projectsController;
    std::unique_ptr<AnalysisRunController> analysisRuns;
    std::unique_ptr<AnalysisController> analysis;
    std::unique_ptr<VoiceNoteController> voiceNotes;
    std::unique_ptr<BrowserCaptureController> browserCapture;
    std::unique_ptr<MarkupController> markup;
    std::unique_ptr<NarrationController> narration;
    std::unique_ptr<TrayStatusController> trayStatus;
    std::unique_ptr<MarkingController> marking;
    std::unique_ptr<HotKeysController> hotKeys;
    std::unique_ptr<RecordingController> recording;
    std::unique_ptr<SavedCapturesController> savedCaptures;
    std::unique_ptr<RecoveryController> recovery;
};

AppModel::AppModel(AppSettings &settings, const LibraryStore &store, Services services,
                   bool deferLibraryLoad, QObject *parent)
    : QObject(parent), m_settings(settings), m_store(store), m_services(std::move(services))
{
    if (!m_services.timers)
        m_services.timers = &platform::TimerSource::system();
    if (!m_services.clock)
        m_services.clock = &platform::Clock::system();
    m_features = std::make_unique<Features>();
    m_features->problems = std::make_unique<ProblemsController>(
        m_settings, m_services.windows, m_services.toasts,
        [this](const FixableProblem::Place &place) { openProblemPlace(place); });
    m_features->library = std::make_unique<CaptureLibrary>(
        m_store, m_settings, *m_features->problems, *m_services.timers, *m_services.clock);
    m_features->activeRecording = std::make_unique<ActiveRecording>();
    m_features->libraryHealth =
        std::make_unique<LibraryHealthController>(m_store, *m_features->problems);
    m_features->permissions = std::make_unique<PermissionsController>(m_services.permissions);
    m_features->captureEvents =
        std::make_unique<CaptureEventsController>(*m_features->library, m_store);
    m_features->bugEdits = std::make_unique<BugEditsController>(
        *m_features->library, *m_services.timers, *m_services.clock);
    m_features->bugFiles = std::make_unique<BugFilesController>(
        *m_features->library, *m_features->problems, *m_features->captureEvents, m_store,
        m_settings, m_services.revealFile);
    m_features->filing = std::make_unique<FilingController>(
        *m_features->library, *m_features->problems, *m_features->captureEvents,
        *m_features->bugFiles, m_settings, *m_services.clock, m_services.toasts);
    m_features->agentScan = std::make_unique<AgentScanController>(*m_services.clock);
    m_features->handoff = std::make_unique<HandoffController>(
        *m_features->library, *m_features->problems, *m_features->captureEvents, m_settings,
        *m_services.clock, m_services.toasts);
    m_features->bugList = std::make_unique<BugListController>(
        *m_features->library, *m_features->activeRecording, m_store, m_services.windows);
    m_features->projectsController = std::make_unique<ProjectsController>(
        *m_features->library, *m_features->problems, *m_features->activeRecording, m_settings,
        *m_services.clock, m_services.toasts);
    m_features->analysisRuns = std::make_unique<AnalysisRunController>(
        *m_features->library, *m_features->problems, *m_features->captureEvents,
        *m_features->filing, m_settings, m_services.providers, *m_services.clock,
        m_services.toasts);
    m_features->analysis = std::make_unique<AnalysisController>(
        *m_features->library, *m_features->problems, *m_features->filing, *m_features->analysisRuns,
        m_settings, *m_services.timers);
    m_features->voiceNotes = std::make_unique<VoiceNoteController>(
        *m_features->library, *m_features->bugList, m_settings, m_services.speech,
        *m_services.timers, m_services.toasts);
    m_features->browserCapture = std::make_unique<BrowserCaptureController>(
        *m_features->activeRecording, *m_features->problems, m_settings, m_store,
        BrowserCaptureController::Services{m_services.browser, m_services.input, m_services.clock,
                                           m_services.timers, m_services.markup});
    m_features->markup = std::make_unique<MarkupController>(
        *m_features->activeRecording, *m_features->browserCapture, m_settings,
        MarkupController::Services{m_services.capture, m_services.input, m_services.markup,
                                   m_services.toolWheel, m_services.toasts, m_services.beep});
    m_features->narration = std::make_unique<NarrationController>(
        *m_features->library, *m_features->activeRecording, *m_features->problems,
        *m_features->voiceNotes, m_settings,
        NarrationController::Services{m_services.speech, m_services.input, m_services.windows,
                                      m_services.toasts},
        *m_services.timers, *m_services.clock);
    m_features->trayStatus = std::make_unique<TrayStatusController>(*m_services.timers);
    m_features->marking = std::make_unique<MarkingController>(
        *m_features->library, *m_features->activeRecording,
        MarkingController::Peers{*m_features->agentScan, *m_features->analysis,
                                 *m_features->browserCapture, *m_features->captureEvents,
                                 *m_features->markup, *m_features->narration,
                                 *m_features->voiceNotes, *m_features->trayStatus},
        m_settings,
        MarkingController::Services{m_services.windows, m_services.toasts, m_services.capture,
                                    m_services.input, m_services.markup, m_services.beep,
                                    m_services.playSound},
        *m_services.timers, *m_services.clock);
    m_features->hotKeys = std::make_unique<HotKeysController>(
        *m_features->problems, *m_features->marking, *m_features->markup, m_settings,
        m_services.hotKeys, m_services.toolWheel);
    m_features->recording = std::make_unique<RecordingController>(
        *m_features->library, *m_features->activeRecording, *m_features->problems,
        RecordingController::Features{*m_features->libraryHealth, *m_features->permissions,
                                      *m_features->bugList, *m_features->voiceNotes,
                                      *m_features->browserCapture, *m_features->markup,
                                      *m_features->narration, *m_features->marking},
        m_settings,
        RecordingController::Services{m_services.capture, m_services.input, m_services.permissions,
                                      m_services.hotKeys, m_services.toasts},
        *m_services.timers, *m_services.clock);
    m_features->savedCaptures = std::make_unique<SavedCapturesController>(
        *m_features->library, *m_features->problems, *m_features->captureEvents,
        *m_features->filing, *m_features->agentScan, *m_features->handoff, *m_features->analysis,
        m_store, m_settings, m_services.speech, &AudioInputDevices::list, *m_services.timers,
        *m_services.clock, m_services.toasts);
    m_features->recovery = std::make_unique<RecoveryController>(
        *m_features->library, *m_features->marking, *m_features->analysis, m_store, m_settings,
        m_services.capture);
    connect(&m_settings, &AppSettings::writeFailed, m_features->problems.get(),
            &ProblemsController::reportLibraryWriteFailure);
    // The events of a capture the user has moved away from are let go: one
    // capture's timeline can take gigabytes.
    connect(m_features->bugList.get(), &BugListController::selectedBugIDChanged, this,
            [this] { captureEvents().releaseAllBut(bugList().selectedBugID()); });
    connect(m_features->bugList.get(), &BugListController::bugsWindowRequested, this,
            &AppModel::bugsWindowRequested);
    // What was said is marked, and a narration failure is the recording's
    // last error: both live in controllers made after narration.
    connect(m_features->narration.get(), &NarrationController::markRequested,
            m_features->marking.get(), &MarkingController::markBug);
    connect(m_features->narration.get(), &NarrationController::errorReported,
            m_features->recording.get(), &RecordingController::setLastError);

    connect(m_features->library.get(), &CaptureLibrary::bugDeleted, this,
            &AppModel::forgetDeletedBug);
    // The browser is made before marking: its marks reach marking as requests.
    connect(m_features->browserCapture.get(), &BrowserCaptureController::markRequested,
            m_features->marking.get(), &MarkingController::markBug);
    connect(m_features->recording.get(), &RecordingController::sourcePickerRequested, this,
            &AppModel::sourcePickerRequested);

    if (deferLibraryLoad) {
        library().setActiveProjectID(parseProjectID(m_settings.activeProjectID()));
        return;
    }
    loadLibraryNow();
}

// The start-up load's watcher is a child: it goes with the model and drops a
// result that arrives later, and the read is told to stop, so that a quit
// does not wait for a large library to be read. The hand-off goes first: its
// server and runs read the captures.
AppModel::~AppModel()
{
    m_libraryLoadStop.request_stop();
    m_features->handoff.reset();
}

BrowserCaptureController &AppModel::browserCapture() const
{
    return *m_features->browserCapture;
}

ProblemsController &AppModel::fixableProblems() const
{
    return *m_features->problems;
}

LibraryHealthController &AppModel::libraryHealth() const
{
    return *m_features->libraryHealth;
}

AgentScanController &AppModel::agentScan() const
{
    return *m_features->agentScan;
}

HandoffController &AppModel::handoff() const
{
    return *m_features->handoff;
}

VoiceNoteController &AppModel::voiceNotes() const
{
    return *m_features->voiceNotes;
}

NarrationController &AppModel::narration() const
{
    return *m_features->narration;
}

AnalysisController &AppModel::analysis() const
{
    return *m_features->analysis;
}

FilingController &AppModel::filing() const
{
    return *m_features->filing;
}

MarkupController &AppModel::markup() const
{
    return *m_features->markup;
}

MarkingController &AppModel::marking() const
{
    return *m_features->marking;
}

HotKeysController &AppModel::hotKeys() const
{
    return *m_features->hotKeys;
}

TrayStatusController &AppModel::trayStatus() const
{
    return *m_features->trayStatus;
}

RecordingController &AppModel::recording() const
{
    return *m_features->recording;
}

BugFilesController &AppModel::bugFiles() const
{
    return *m_features->bugFiles;
}

SavedCapturesController &AppModel::savedCaptures() const
{
    return *m_features->savedCaptures;
}

AnalysisRunController &AppModel::analysisRuns() const
{
    return *m_features->analysisRuns;
}

RecoveryController &AppModel::recovery() const
{
    return *m_features->recovery;
}

CaptureEventsController &AppModel::captureEvents() const
{
    return *m_features->captureEvents;
}

BugEditsController &AppModel::bugEdits() const
{
    return *m_features->bugEdits;
}

PermissionsController &AppModel::permissions() const
{
    return *m_features->permissions;
}

BugListController &AppModel::bugList() const
{
    return *m_features->bugList;
}

ProjectsController &AppModel::projectsController() const
{
    return *m_features->projectsController;
}

CaptureLibrary &AppModel::library() const
{
    return *m_features->library;
}

ActiveRecording &AppModel::activeRecording() const
{
    return *m_features->activeRecording;
}

void AppModel::showToast(const Toast &toast)
{
    if (m_services.toasts)
        m_services.toasts->show(toast);
}

// Toasts show where the user placed them.
Toasts AppModel::toasts() const
{
    return Toasts(m_settings.toastPosition());
}

void AppModel::playSound(const QString &name)
{
    if (m_services.playSound)
        m_services.playSound(name);
}

double AppModel::hostTime() const
{
    return m_services.clock->hostTime();
}

QDateTime AppModel::now() const
{
    return m_services.clock->now();
}

} // namespace tollix
