#include "app/AppModel.h"

#include "ai/SecretRedactor.h"
#include "app/AgentScanController.h"
#include "app/AnalysisController.h"
#include "app/AnalysisRunController.h"
#include "app/BrowserCaptureController.h"
#include "app/BugFilesController.h"
#include "app/FilingController.h"
#include "app/HandoffController.h"
#include "app/HotKeysController.h"
#include "app/MarkingController.h"
#include "app/MarkupController.h"
#include "app/ModelAnalysisHub.h"
#include "app/ModelAnalysisRunHub.h"
#include "app/ModelBugFilesHub.h"
#include "app/ModelFilingHub.h"
#include "app/ModelHandoffHub.h"
#include "app/ModelHotKeysHub.h"
#include "app/ModelMarkingHub.h"
#include "app/ModelMarkupHub.h"
#include "app/ModelNarrationHub.h"
#include "app/ModelProjectsHub.h"
#include "app/ModelRecordingHub.h"
#include "app/ModelSavedCapturesHub.h"
#include "app/ModelVoiceNoteHub.h"
#include "app/NarrationController.h"
#include "app/ProblemsController.h"
#include "app/ProjectsController.h"
#include "app/RecordingController.h"
#include "app/RecordingEngines.h"
#include "app/SavedCapturesController.h"
#include "app/SpeechEngines.h"
#include "app/Toasts.h"
#include "app/TrayStatusController.h"
#include "app/VoiceNoteController.h"
#include "model/AppLog.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "trackers/credentials/TrackerCredentialStore.h"

#include <QFutureWatcher>
#include <QPromise>

#include <algorithm>

namespace tollix {

namespace {

std::optional<QUuid> parseProjectID(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

const QString secretMask = QStringLiteral("•••");
// Shorter stored values are not masked: they would mask ordinary words.
constexpr qsizetype shortestSecret = 6;

} // namespace

BugCapture BugBinding::get() const
{
    if (m_model)
        return m_model->bugForBinding(m_id);
    BugCapture blank;
    blank.id = QUuid::createUuid();
    blank.sessionID = QUuid::createUuid();
    blank.createdAt = QDateTime::currentDateTimeUtc();
    return blank;
}

void BugBinding::set(const BugCapture &capture) const
{
    if (m_model)
        m_model->setBugFromBinding(capture);
}

AppModel::AppModel(AppSettings &settings, const LibraryStore &store, Services services,
                   bool deferLibraryLoad, QObject *parent)
    : QObject(parent), m_settings(settings), m_store(store), m_services(std::move(services))
{
    if (!m_services.timers)
        m_services.timers = &platform::TimerSource::system();
    if (!m_services.clock)
        m_services.clock = &platform::Clock::system();
    m_problems = std::make_unique<ProblemsController>(
        m_settings, m_services.windows, m_services.toasts,
        [this](const FixableProblem::Place &place) { openProblemPlace(place); });
    m_filingHub = std::make_unique<ModelFilingHub>(*this);
    m_filing = std::make_unique<FilingController>(*m_filingHub, m_store, m_settings,
                                                  *m_services.clock, m_services.toasts);
    m_projectsHub = std::make_unique<ModelProjectsHub>(*this);
    m_projectsController = std::make_unique<ProjectsController>(*m_projectsHub, m_store, m_settings,
                                                                m_services.toasts);
    connect(m_projectsController.get(), &ProjectsController::projectsChanged, this,
            &AppModel::projectsChanged);
    connect(m_projectsController.get(), &ProjectsController::activeProjectIDChanged, this,
            &AppModel::activeProjectIDChanged);
    m_agentScan = std::make_unique<AgentScanController>(*m_services.clock);
    m_handoffHub = std::make_unique<ModelHandoffHub>(*this);
    m_handoff = std::make_unique<HandoffController>(*m_handoffHub, m_settings, *m_services.clock,
                                                    m_services.toasts);
    m_voiceNoteHub = std::make_unique<ModelVoiceNoteHub>(*this);
    m_voiceNotes = std::make_unique<VoiceNoteController>(*m_voiceNoteHub, m_store, m_settings,
                                                         m_services.speech, *m_services.timers,
                                                         m_services.toasts);
    m_narrationHub = std::make_unique<ModelNarrationHub>(*this);
    m_narration = std::make_unique<NarrationController>(*m_narrationHub, m_store, m_settings,
                                                        m_services.speech, *m_services.timers,
                                                        *m_services.clock, m_services.toasts);
    m_analysisHub = std::make_unique<ModelAnalysisHub>(*this);
    m_analysisRunHub = std::make_unique<ModelAnalysisRunHub>(*this);
    m_analysisRuns = std::make_unique<AnalysisRunController>(*m_analysisRunHub, m_store, m_settings,
                                                             m_services.providers,
                                                             *m_services.clock, m_services.toasts);
    m_analysis =
        std::make_unique<AnalysisController>(*m_analysisHub, m_settings, *m_services.timers);
    m_markupHub = std::make_unique<ModelMarkupHub>(*this);
    m_markup = std::make_unique<MarkupController>(*m_markupHub, m_settings, m_services.markup,
                                                  m_services.toolWheel, m_services.toasts);
    m_markingHub = std::make_unique<ModelMarkingHub>(*this);
    m_marking = std::make_unique<MarkingController>(
        *m_markingHub, m_store, m_settings,
        MarkingController::Services{m_services.windows, m_services.toasts, m_services.capture,
                                    m_services.input, m_services.markup, m_services.beep,
                                    m_services.playSound},
        *m_services.timers, *m_services.clock);
    m_hotKeysHub = std::make_unique<ModelHotKeysHub>(*this);
    m_hotKeys = std::make_unique<HotKeysController>(*m_hotKeysHub, m_settings, m_services.hotKeys);
    m_trayStatus = std::make_unique<TrayStatusController>(*m_services.timers);
    m_recordingHub = std::make_unique<ModelRecordingHub>(*this);
    m_recording = std::make_unique<RecordingController>(
        *m_recordingHub, m_store, m_settings,
        RecordingController::Services{m_services.capture, m_services.input, m_services.permissions,
                                      m_services.hotKeys, m_services.toasts},
        *m_services.timers, *m_services.clock);
    m_bugFilesHub = std::make_unique<ModelBugFilesHub>(*this);
    m_bugFiles = std::make_unique<BugFilesController>(*m_bugFilesHub, m_store, m_settings,
                                                      m_services.revealFile);
    m_savedCapturesHub = std::make_unique<ModelSavedCapturesHub>(*this);
    m_savedCaptures = std::make_unique<SavedCapturesController>(
        *m_savedCapturesHub, m_store, m_settings, m_services.speech, *m_services.timers,
        *m_services.clock, m_services.toasts);
    m_browserCapture = std::make_unique<BrowserCaptureController>(
        *this,
        BrowserCaptureController::Services{m_services.browser, m_services.input, m_services.clock,
                                           m_services.timers, m_services.markup});
    connect(&m_settings, &AppSettings::writeFailed, m_problems.get(),
            &ProblemsController::reportLibraryWriteFailure);
    // The events of a capture the user has moved away from are let go: one
    // capture's timeline can take gigabytes.
    connect(this, &AppModel::selectedBugIDChanged, this, [this] {
        for (const QUuid &id : m_eventCache.keys()) {
            if (id != m_selectedBugID)
                releaseEvents(id);
        }
    });

    if (deferLibraryLoad) {
        setActiveProjectID(parseProjectID(m_settings.activeProjectID()));
        return;
    }
    loadLibraryNow();
}

// The start-up load's watcher is a child: it goes with the model and drops a
// result that arrives later. The hand-off goes first: its server and runs
// read the captures.
AppModel::~AppModel()
{
    m_handoff.reset();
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

void AppModel::beep()
{
    if (m_services.beep)
        m_services.beep();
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

QString AppModel::redactedFailure(const QString &text) const
{
    QString redacted = SecretRedactor::redact(text);
    QStringList secrets = m_filing->trackerCredentialStore()->storedSecrets();
    // The longest first, so a secret that contains another is masked whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &secret : std::as_const(secrets)) {
        if (secret.size() >= shortestSecret)
            redacted.replace(secret, secretMask);
    }
    return redacted;
}

} // namespace tollix
