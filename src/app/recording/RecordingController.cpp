#include "app/recording/RecordingController.h"

#include "app/Toasts.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/hotkeys/HotKeyRegistry.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/LibraryHealthController.h"
#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/narration/VoiceNoteController.h"
#include "app/permissions/PermissionProbe.h"
#include "app/permissions/PermissionsController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingEngines.h"
#include "app/recording/SourceChoices.h"
#include "capture/CaptureSources.h"
#include "capture/RecorderError.h"
#include "input/EventJournal.h"
#include "input/KeyLabels.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/TimeFormat.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent>

#include <cmath>
#include <utility>

namespace tollix {

namespace {

constexpr double quitPollInterval = 0.15;
// How often a stop looks again at the captures being saved.
constexpr double stopPollInterval = 0.2;

using PickResult = std::optional<WindowPickController::Target>;

bool wantsInputLogging(const AppSettings &settings)
{
    return settings.logMouse() || settings.keystrokeLogging() != KeystrokeLoggingMode::off;
}

ScreenRecorder::Options recorderOptions(const AppSettings &settings)
{
    ScreenRecorder::Options options;
    options.fps = settings.framesPerSecond();
    options.maxDimension = settings.maxDimension();
    options.segmentSeconds = settings.segmentSeconds();
    options.bufferSeconds = double(settings.bufferMinutes()) * 60.0;
    options.showsCursor = true;
    return options;
}

InputEventMonitor::Options inputOptions(const AppSettings &settings, const CaptureSource &source)
{
    InputEventMonitor::Options options;
    options.logMouse = settings.logMouse();
    options.keystrokeMode = settings.keystrokeLogging();
    options.accessibilityEnrichment = settings.accessibilityEnrichment();
    options.logWindowFocus = settings.logWindowFocus();
    options.retentionSeconds =
        double(settings.bufferMinutes()) * 60.0 + 2 * settings.segmentSeconds() + 60.0;
    options.typingBundleID = CaptureSources::bundleIdentifier(source);
    return options;
}

QString comboLabel(const HotKeyCombo &combo)
{
    return KeyLabels::modifierSymbols(combo.carbonModifiers) + KeyLabels::keyName(combo.keyCode);
}

} // namespace

RecordingController::RecordingController(CaptureLibrary &library, ActiveRecording &activeRecording,
                                         ProblemsController &problems, Features features,
                                         AppSettings &settings, Services services,
                                         platform::TimerSource &timers,
                                         const platform::Clock &clock, QObject *parent)
    : QObject(parent), m_library(library), m_activeRecording(activeRecording), m_problems(problems),
      m_features(features), m_store(library.store()), m_settings(settings), m_services(services),
      m_timers(timers), m_clock(clock)
{}

RecordingController::~RecordingController() = default;

bool RecordingController::desktopChoosesSource() const
{
    return m_services.capture && m_services.capture->desktopChoosesSource();
}

CaptureSource RecordingController::screenShareSource()
{
    DisplayItem share;
    share.display = QStringLiteral("screen-share");
    share.name = QStringLiteral("screen share");
    return CaptureSource{share};
}

QString RecordingController::screenShareLabel()
{
    return QStringLiteral("What the desktop shares");
}

QString RecordingController::displayName(const CaptureSource &source)
{
    if (const auto *display = std::get_if<DisplayItem>(&source.item))
        return display->name;
    if (const auto *window = std::get_if<WindowItem>(&source.item))
        return window->title.isEmpty() ? QStringLiteral("(untitled window)") : window->title;
    return std::get<AppItem>(source.item).name;
}

QMap<RecordingSourceKind, QList<RecordingSourceOption>>
RecordingController::loadCaptureSourceChoices(const QList<BrowserTab> &tabs)
{
    AvailableContent content;
    try {
        content = loadAvailableContent();
    } catch (const std::exception &) {
        content = AvailableContent();
    }
    return SourceChoices::fromContent(content, tabs);
}

AvailableContent RecordingController::loadAvailableContent()
{
    if (!m_services.capture)
        throw RecorderError::noDisplays();
    AvailableContent content = m_services.capture->loadContent();
    m_activeRecording.setAvailableContent(content);
    m_features.permissions.refreshPermissions();
    return content;
}

void RecordingController::listAvailableContent(QObject *context,
                                               std::function<void(const ContentListing &)> done)
{
    CaptureEngines *engines = m_services.capture;
    QFuture<ContentListing> listing = QtConcurrent::run([engines] {
        ContentListing result;
        try {
            if (!engines)
                throw RecorderError::noDisplays();
            result.content = engines->loadContent();
        } catch (const std::exception &error) {
            result.error = QString::fromUtf8(error.what());
        }
        return result;
    });
    QPointer<QObject> receiver(context);
    listing.then(this, [this, receiver, done = std::move(done)](const ContentListing &result) {
        // A listing that finished before this continuation was attached runs
        // it at once, inside the caller; the answer always comes later, from
        // the event loop, so callers see one order whatever the timing.
        QMetaObject::invokeMethod(
            this,
            [this, receiver, done, result] {
                if (result.content) {
                    m_activeRecording.setAvailableContent(*result.content);
                    m_features.permissions.refreshPermissions();
                }
                if (receiver && done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

bool RecordingController::screenRecordingPermitted() const
{
    return !m_services.permissions ||
           m_services.permissions->isGranted(PermissionKind::screenRecording);
}

QString RecordingController::screenRecordingMissingText() const
{
    const bool wayland = m_services.permissions && m_services.permissions->isWaylandSession();
    return FixableProblem::screenRecordingOff(wayland).message;
}

Project RecordingController::recordingProject(const QString &sourceDescription)
{
    if (const auto project = m_library.activeProject())
        return *project;
    Project project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("My Project");
    project.createdAt = m_clock.now();
    project.defaultAction = CaptureAction::issue;
    project.sourceDescription = sourceDescription;
    QList<Project> projects = m_library.projects();
    projects.append(project);
    m_library.setProjects(projects);
    m_library.setActiveProjectID(project.id);
    m_library.saveProjects();
    return project;
}

std::optional<double> RecordingController::retentionFloor(const SegmentStore &store)
{
    const QList<SegmentInfo> all = store.segments(-INFINITY, INFINITY);
    if (all.isEmpty())
        return std::nullopt;
    return all.first().startHost - 5.0;
}

void RecordingController::startRecording(const CaptureSource &requested)
{
    // The desktop's own dialog offers its screens and windows instead.
    const CaptureSource source = desktopChoosesSource() ? screenShareSource() : requested;
    if (m_libraryLoading) {
        // Checked only once the library is in, so a start during start-up
        // sees the library's real state.
        m_startsAfterLoad.append(source);
        return;
    }
    const RecordingState state = m_activeRecording.recordingState();
    if (state == RecordingState::stopping || m_features.marking.pendingCaptureCount() > 0) {
        showStillFinishingToast();
        return;
    }
    if (state != RecordingState::idle || m_startListing)
        return;
    if (m_store.isReadOnly()) {
        failStart(QStringLiteral("A newer version of Tollix wrote this library, so this one "
                                 "only reads it and does not record."),
                  false);
        return;
    }
    if (!m_activeRecording.availableContent()) {
        // Nothing listed yet: the recorder needs the lists, which are read
        // off the main thread; the start goes on once they are in.
        m_startListing = true;
        listAvailableContent(this, [this, source](const ContentListing &listing) {
            m_startListing = false;
            if (m_activeRecording.recordingState() != RecordingState::idle)
                return;
            if (listing.content)
                startRecording(source);
            else
                failStart(listing.error, false);
        });
        return;
    }
    setLastError(std::nullopt);
    m_activeRecording.setRecordingState(RecordingState::starting);

    std::shared_ptr<RecordingEngine> recorder;
    // The project whose screen share token the desktop's answer replaces;
    // known once the recording's project is.
    const auto activeProject = m_library.activeProject();
    const auto shareProject =
        std::make_shared<QString>(activeProject ? activeProject->id.toString() : QString());
    try {
        const AvailableContent content = *m_activeRecording.availableContent();
        if (m_services.permissions &&
            !m_services.permissions->isGranted(PermissionKind::screenRecording))
            throw RecorderError::permissionDenied();
        m_problems.clearProblem(FixableProblem::Key::screenRecording);
        if (!m_services.capture)
            throw RecorderError::noDisplays();
        recorder = m_services.capture->makeRecorder(m_store.bufferDirectory(),
                                                    recorderOptions(m_settings));
        QPointer<RecordingController> self(this);
        recorder->setStreamStoppedHandler([self](const std::optional<QString> &reason) {
            if (self)
                self->handleStreamStopped(reason);
        });
        recorder->setWriteHealthHandler([self](const std::optional<QString> &failure) {
            if (!self)
                return;
            self->m_features.libraryHealth.recordingWritesChanged(failure);
            self->m_features.marking.recordingWritesChanged(failure);
        });
        if (desktopChoosesSource()) {
            QPointer<RecordingController> self(this);
            recorder->setScreenShareToken(
                shareProject ? m_settings.screenShareToken(*shareProject) : QString(),
                [self, shareProject](const QString &token) {
                    if (self && shareProject && !shareProject->isEmpty())
                        self->m_settings.setScreenShareToken(*shareProject, token);
                });
        }
        recorder->start(content, source, m_settings.excludeTollixFromCapture());
    } catch (const RecorderError &error) {
        failStart(error.description(), error.kind() == RecorderError::Kind::permissionDenied);
        return;
    } catch (const std::exception &error) {
        failStart(QString::fromUtf8(error.what()), false);
        return;
    }

    m_activeRecording.setRecorder(recorder);
    m_activeRecording.setActiveSource(source);
    setRecordingStartHost(hostTime());
    setRecordedElapsedSeconds(0);
    m_settings.setLastSourceKey(CaptureSources::key(source));

    const QString label = desktopChoosesSource() ? screenShareLabel()
                          : m_activeRecording.availableContent()
                              ? m_activeRecording.availableContent()->label(source)
                              : displayName(source);
    const Project project = recordingProject(label);
    *shareProject = project.id.toString();
    const QString key = CaptureSources::key(source);
    if (project.sourceKey != key || project.sourceDescription != label)
        m_library.editProject(project.id, [&](Project &stored) {
            stored.sourceKey = key;
            stored.sourceDescription = label;
        });

    Session session;
    session.id = QUuid::createUuid();
    const QDateTime startedAt = m_clock.now();
    session.name = QStringLiteral("Session ") + TimeFormat::dateTime(startedAt);
    session.startedAt = startedAt;
    session.sourceDescription = label;
    session.folderName = LibraryStore::folderName(startedAt, session.id);
    session.projectID = project.id;
    try {
        m_store.saveSession(session);
    } catch (const LibraryError &error) {
        failStart(error.description(), false);
        return;
    }
    addSession(session);

    if (m_services.input) {
        const std::shared_ptr<SegmentStore> segments = recorder->segments();
        // Both run on the monitor's thread: they keep copies, never the model.
        CaptureEngines *engines = m_services.capture;
        const AvailableContent frameContent =
            m_activeRecording.availableContent().value_or(AvailableContent());
        m_services.input->setJournalPath(
            QDir(m_store.bufferDirectory()).filePath(EventJournal::fileName()));
        m_services.input->start(
            inputOptions(m_settings, source), [segments] { return retentionFloor(*segments); },
            [engines, frameContent, source]() -> std::optional<QRectF> {
                const auto frame = engines->frameRect(frameContent, source);
                return frame ? std::optional<QRectF>(QRectF(*frame)) : std::nullopt;
            });
    }
    setInputLoggingActive(true);
    m_features.browserCapture.startRecording(source);
    // A new recording may mark on browser errors at once.
    m_features.browserCapture.setLastAutoMarkHost(0);
    if (m_settings.narrateSessions() || m_settings.handsFreeCapture())
        m_features.narration.startNarration(session, false);
    m_activeRecording.setRecordingState(RecordingState::recording);
    scheduleBufferTick();
    m_features.permissions.refreshPermissions();

    showToast(Toasts(m_settings.toastPosition())
                  .notice(QStringLiteral("Recording ") + displayName(source),
                          QStringLiteral("Press ") + comboLabel(m_settings.hotKey()) +
                              QStringLiteral(" whenever you see a bug"),
                          QStringLiteral("record.circle.fill"), systemRed(), 2.2));
    scheduleStartChecks(session.id);
}

void RecordingController::setLibraryLoading(bool loading)
{
    m_libraryLoading = loading;
    if (loading)
        return;
    for (const CaptureSource &source : std::exchange(m_startsAfterLoad, {}))
        startRecording(source);
}

void RecordingController::startRecordingWithProjectSource()
{
    if (m_activeRecording.recordingState() != RecordingState::idle || m_startListing)
        return;
    if (desktopChoosesSource())
        return startRecording(screenShareSource());
    const std::optional<Project> project = m_library.activeProject();
    const QString key = project ? project->sourceKey : QString();
    if (key.isEmpty()) {
        emit sourcePickerRequested();
        return;
    }
    // Listing every window can take long on a busy X server: it runs off
    // the main thread, and the start goes on once the lists are in.
    m_startListing = true;
    const QUuid projectID = project->id;
    listAvailableContent(this, [this, projectID, key](const ContentListing &listing) {
        m_startListing = false;
        // Something else started meanwhile, or the user switched to another
        // project or source: this request is out of date.
        const std::optional<Project> current = m_library.activeProject();
        if (m_activeRecording.recordingState() != RecordingState::idle || !current ||
            current->id != projectID || current->sourceKey != key)
            return;
        // A window whose title changed, or a display or application that
        // went away, no longer matches: the user chooses again.
        const std::optional<CaptureSource> source =
            listing.content ? listing.content->source(key) : std::nullopt;
        if (source)
            startRecording(*source);
        else
            emit sourcePickerRequested();
    });
}

QCoro::Task<void> RecordingController::startRecordingByPointing()
{
    if (m_activeRecording.recordingState() != RecordingState::idle ||
        m_features.marking.pendingCaptureCount() > 0) {
        showStillFinishingToast();
        co_return;
    }
    if (m_windowPick || m_startListing)
        co_return;
    setLastError(std::nullopt);
    if (m_services.permissions &&
        !m_services.permissions->isGranted(PermissionKind::screenRecording)) {
        setLastError(RecorderError::permissionDenied().description());
        m_problems.reportProblem(
            FixableProblem::screenRecordingOff(m_services.permissions->isWaylandSession()), true,
            10);
        co_return;
    }
    if (!m_services.capture)
        co_return;

    QPointer<RecordingController> self(this);
    m_windowPick = true;
    auto promise = std::make_shared<QPromise<PickResult>>();
    promise->start();
    QFuture<PickResult> picked = promise->future();
    m_services.capture->pickTarget([promise](const PickResult &target) {
        promise->addResult(target);
        promise->finish();
    });
    const PickResult target = co_await picked;
    if (!self)
        co_return;
    m_windowPick = false;
    if (!target)
        co_return;

    // The lists are read off the main thread; other starts wait for them.
    m_startListing = true;
    auto listing = std::make_shared<ContentListing>();
    auto listed = std::make_shared<QPromise<void>>();
    listed->start();
    QFuture<void> done = listed->future();
    listAvailableContent(this, [listing, listed](const ContentListing &result) {
        *listing = result;
        listed->finish();
    });
    co_await done;
    if (!self)
        co_return;
    m_startListing = false;
    if (!listing->content) {
        setLastError(listing->error);
        co_return;
    }
    if (m_activeRecording.recordingState() != RecordingState::idle)
        co_return;
    const AvailableContent &content = *listing->content;

    if (const auto *display = std::get_if<WindowPickController::DisplayTarget>(&*target)) {
        for (const DisplayItem &item : content.displays) {
            if (item.display == display->displayID) {
                startRecording(CaptureSource{item});
                co_return;
            }
        }
        // The display went away meanwhile: nothing to record, nothing to say.
        co_return;
    }
    const auto &window = std::get<WindowPickController::WindowTarget>(*target);
    for (const WindowItem &item : content.windows) {
        if (item.window == window.windowID) {
            startRecording(CaptureSource{item});
            co_return;
        }
    }
    setLastError(QStringLiteral("That window can’t be captured (it may have just closed)."));
    showToast(Toasts(m_settings.toastPosition())
                  .refusal(QStringLiteral("Window not capturable"), std::nullopt,
                           QStringLiteral("exclamationmark.triangle")));
}

void RecordingController::failStart(const QString &description, bool permissionDenied)
{
    AppLog::app().error(QStringLiteral("Start recording failed: %1"), description);
    setLastError(description);
    if (permissionDenied) {
        m_problems.reportProblem(
            FixableProblem::screenRecordingOff(m_services.permissions &&
                                               m_services.permissions->isWaylandSession()),
            true, 10);
    } else {
        showToast(Toasts(m_settings.toastPosition())
                      .failure(QStringLiteral("Couldn't start recording"), description));
    }
    // Nothing of the failed start may keep running: a stopped recording
    // holds no recorder.
    if (const std::shared_ptr<RecordingEngine> recorder = m_activeRecording.recorder()) {
        clearSegments(*recorder,
                      recorder->isRunning() ? recorder->stop() : QtFuture::makeReadyFuture());
    }
    if (m_services.input)
        m_services.input->stop(true);
    resetRecordingToIdle();
    m_features.permissions.refreshPermissions();
}

void RecordingController::scheduleBufferTick()
{
    QPointer<RecordingController> self(this);
    m_bufferTimer = m_timers.schedule(1.0, [self] {
        if (!self || !self->m_bufferTimer)
            return;
        self->bufferTick();
        self->scheduleBufferTick();
    });
}

void RecordingController::bufferTick()
{
    if (!m_recordingStartHost)
        return;
    double elapsed = hostTime() - *m_recordingStartHost;
    if (!(elapsed >= 0))
        elapsed = 0;
    setRecordedElapsedSeconds(elapsed);
    setBufferedSeconds(std::min(double(m_settings.bufferMinutes()) * 60.0, elapsed));
}

void RecordingController::scheduleStartChecks(const QUuid &sessionID)
{
    QPointer<RecordingController> self(this);
    m_delays.schedule(1.5, [self, sessionID] {
        if (self)
            self->checkInputCapture(sessionID);
    });
    m_delays.schedule(8.0, [self, sessionID] {
        if (self)
            self->checkBrowserConnection(sessionID);
    });
}

void RecordingController::checkInputCapture(const QUuid &sessionID)
{
    if (m_activeRecording.recordingState() != RecordingState::recording ||
        m_activeRecording.activeSessionID() != sessionID)
        return;
    setInputTapInstalled(m_services.input && m_services.input->tapInstalled());
    const auto granted = [this](PermissionKind kind) {
        return m_services.permissions && m_services.permissions->isGranted(kind);
    };
    if (wantsInputLogging(m_settings) && !m_inputTapInstalled) {
        m_problems.reportProblem(granted(PermissionKind::inputMonitoring)
                                     ? FixableProblem::inputMonitoringInactive()
                                     : FixableProblem::inputMonitoringOff(),
                                 true, 10);
    } else {
        m_problems.clearProblem(FixableProblem::Key::inputMonitoring);
    }
    if (m_settings.accessibilityEnrichment() && m_settings.logMouse() &&
        !granted(PermissionKind::accessibility)) {
        m_problems.reportProblem(FixableProblem::accessibilityOff(), false, 10);
        return;
    }
    m_problems.clearProblem(FixableProblem::Key::accessibility);
}

void RecordingController::checkBrowserConnection(const QUuid &sessionID)
{
    m_features.browserCapture.checkConnection(sessionID);
}

void RecordingController::handleStreamStopped(const std::optional<QString> &reason)
{
    if (m_activeRecording.recordingState() != RecordingState::recording)
        return;
    setLastError(QStringLiteral("Recording stopped: ") +
                 reason.value_or(QStringLiteral("the captured content went away")));
    stopRecording();
}

QCoro::Task<void> RecordingController::stopRecording()
{
    return stopRecordingBy(std::nullopt);
}

QCoro::Task<void> RecordingController::stopRecordingBy(std::optional<double> deadline)
{
    if (m_activeRecording.isFakeRecording() &&
        m_activeRecording.recordingState() == RecordingState::recording) {
        stopFakeRecording();
        co_return;
    }
    if (m_activeRecording.recordingState() != RecordingState::recording ||
        !m_activeRecording.recorder())
        co_return;
    QPointer<RecordingController> self(this);
    const std::shared_ptr<RecordingEngine> recorder = m_activeRecording.recorder();
    m_activeRecording.setRecordingState(RecordingState::stopping);
    // A running voice note ends with its text transcribed.
    if (m_features.voiceNotes.isRecordingVoiceNote())
        co_await m_features.voiceNotes.transcribeVoiceNote();
    if (!self)
        co_return;
    m_features.narration.takeDownNarration();
    // Nothing is drawn or heard while the last captures are saved.
    putAwayRecordingTools();
    for (FixableProblem::Key key :
         {FixableProblem::Key::narration, FixableProblem::Key::inputMonitoring,
          FixableProblem::Key::accessibility, FixableProblem::Key::browser,
          FixableProblem::Key::recordingStorage})
        m_problems.clearProblem(key);
    stopBrowserCapture();
    if (m_services.input)
        m_services.input->stop(false);
    setInputLoggingActive(false);
    const QFuture<void> stopped = recorder->stop();

    const double limit = deadline.value_or(hostTime() + pendingCaptureWaitLimit);
    while ((m_features.marking.pendingCaptureCount() > 0 || !stopped.isFinished()) &&
           hostTime() < limit) {
        co_await m_delays.delay(stopPollInterval);
        if (!self)
            co_return;
    }
    if (m_features.marking.pendingCaptureCount() > 0) {
        // Bounded, so a stuck export cannot hold the stop (and a quit) forever.
        const std::optional<QUuid> sessionID = m_activeRecording.activeSessionID();
        // A copy: each status set replaces the library's list.
        const QList<CaptureSummary> captures = m_library.bugs();
        for (const CaptureSummary &capture : captures) {
            if (capture.status == BugStatus::saving() && capture.sessionID == sessionID)
                m_library.setBugStatus(capture.id, BugStatus::failed(QStringLiteral(
                                                       "Recording was not saved (app quit "
                                                       "during capture)")));
        }
    }

    if (m_services.input)
        m_services.input->clearEvents();
    clearSegments(*recorder, stopped);
    closeActiveSession();
    resetRecordingToIdle();
}

void RecordingController::clearSegments(RecordingEngine &recorder, const QFuture<void> &stopped)
{
    const std::shared_ptr<SegmentStore> segments = recorder.segments();
    segments->clear(true);
    // A stop that outlasted its wait still files the last segment.
    if (!stopped.isFinished())
        QFuture<void>(stopped).then(this, [segments] { segments->clear(true); });
}

QCoro::Task<void> RecordingController::stopForQuit(double deadline)
{
    QPointer<RecordingController> self(this);
    // Not awaited: the wait below ends at the deadline, wherever the stop is.
    if (m_activeRecording.recordingState() == RecordingState::recording ||
        m_activeRecording.isFakeRecording())
        stopRecordingBy(deadline);
    while ((m_activeRecording.recordingState() != RecordingState::idle ||
            m_features.marking.pendingCaptureCount() > 0) &&
           hostTime() < deadline) {
        co_await m_delays.delay(quitPollInterval);
        if (!self)
            co_return;
    }
}

void RecordingController::addSession(const Session &session)
{
    m_library.addSession(session);
    m_activeRecording.setActiveSessionID(session.id);
    m_features.bugList.setSelectedSessionID(session.id);
}

void RecordingController::closeActiveSession()
{
    const std::optional<QUuid> id = m_activeRecording.activeSessionID();
    if (!id)
        return;
    std::optional<Session> session = m_library.session(*id);
    if (!session)
        return;
    session->endedAt = m_clock.now();
    m_library.replaceSession(*session);
}

void RecordingController::stopBrowserCapture()
{
    m_features.browserCapture.setBrowserConnected(false);
    m_features.browserCapture.stopRecording();
}

void RecordingController::putAwayRecordingTools()
{
    m_features.markup.putAwayRecordingTools();
    m_features.narration.setHandsFreeActive(false);
}

void RecordingController::startFakeRecording()
{
    if (m_activeRecording.recordingState() != RecordingState::idle ||
        m_features.marking.pendingCaptureCount() > 0)
        return;
    setLastError(std::nullopt);
    m_activeRecording.setIsFakeRecording(true);
    setRecordingStartHost(hostTime());
    setRecordedElapsedSeconds(0);
    setBufferedSeconds(0);
    m_activeRecording.setRecordingState(RecordingState::recording);
    if (m_bufferTimer)
        m_bufferTimer->cancel();
    scheduleBufferTick();

    showToast(Toasts(m_settings.toastPosition())
                  .notice(QStringLiteral("Fake recording"),
                          QStringLiteral("The recording UI, without recording anything"),
                          QStringLiteral("circle.dashed"), hexColor(u"8E8E93"), 2.2));
}

void RecordingController::stopFakeRecording()
{
    resetRecordingToIdle();
}

void RecordingController::resetRecordingToIdle()
{
    putAwayRecordingTools();
    if (m_bufferTimer)
        m_bufferTimer->cancel();
    m_bufferTimer.reset();
    m_features.markup.clearDrawings();
    m_activeRecording.setRecorder(nullptr);
    m_activeRecording.setIsFakeRecording(false);
    m_activeRecording.setActiveSessionID(std::nullopt);
    m_activeRecording.setActiveSource(std::nullopt);
    setRecordingStartHost(std::nullopt);
    setBufferedSeconds(0);
    setRecordedElapsedSeconds(0);
    if (m_services.hotKeys)
        m_services.hotKeys->unregister(HotKeyManager::Slot::microphone);
    m_activeRecording.setRecordingState(RecordingState::idle);
}

void RecordingController::showStillFinishingToast()
{
    showToast(Toasts(m_settings.toastPosition())
                  .refusal(QStringLiteral("Still finishing the last recording"),
                           QStringLiteral("Tollix is saving the captures from it — try again in a "
                                          "moment."),
                           QStringLiteral("hourglass"), 3.0));
}

void RecordingController::showToast(const Toast &toast)
{
    if (m_services.toasts)
        m_services.toasts->show(toast);
}

double RecordingController::hostTime() const
{
    return m_clock.hostTime();
}

} // namespace tollix
