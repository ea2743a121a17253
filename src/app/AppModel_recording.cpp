#include "app/AppModel.h"
#include "app/HotKeysController.h"
#include "app/ProjectsController.h"

#include "app/BrowserCaptureController.h"
#include "app/HotKeyRegistry.h"
#include "app/MarkupController.h"
#include "app/MarkupOverlays.h"
#include "app/NarrationController.h"
#include "app/PermissionProbe.h"
#include "app/ProblemsController.h"
#include "app/RecordingEngines.h"
#include "app/Toasts.h"
#include "app/VoiceNoteController.h"
#include "capture/CaptureSources.h"
#include "capture/RecorderError.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/TimeFormat.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

#include <cmath>

namespace tollix {

namespace {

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

} // namespace

QString AppModel::displayName(const CaptureSource &source)
{
    if (const auto *display = std::get_if<DisplayItem>(&source.item))
        return display->name;
    if (const auto *window = std::get_if<WindowItem>(&source.item))
        return window->title.isEmpty() ? QStringLiteral("(untitled window)") : window->title;
    return std::get<AppItem>(source.item).name;
}

AvailableContent AppModel::loadAvailableContent()
{
    if (!m_services.capture)
        throw RecorderError::noDisplays();
    AvailableContent content = m_services.capture->loadContent();
    m_availableContent = content;
    refreshPermissions();
    return content;
}

Project AppModel::recordingProject(const QString &sourceDescription)
{
    if (const auto project = activeProject())
        return *project;
    Project project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("My Project");
    project.createdAt = now();
    project.defaultAction = CaptureAction::issue;
    project.sourceDescription = sourceDescription;
    QList<Project> projects = this->projects();
    projects.append(project);
    setProjects(projects);
    setActiveProjectID(project.id);
    m_projectsController->saveProjects();
    return project;
}

std::optional<double> AppModel::retentionFloor(const SegmentStore &store)
{
    const QList<SegmentInfo> all = store.segments(-INFINITY, INFINITY);
    if (all.isEmpty())
        return std::nullopt;
    return all.first().startHost - 5.0;
}

void AppModel::startRecording(const CaptureSource &source)
{
    if (isLoadingLibrary()) {
        // Checked only once the library is in, so a start during start-up
        // sees the library's real state.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection =
            connect(this, &AppModel::libraryLoadedChanged, this, [this, source, connection] {
                disconnect(*connection);
                startRecording(source);
            });
        return;
    }
    if (m_recordingState == RecordingState::stopping || m_pendingCaptureCount > 0) {
        showStillFinishingToast();
        return;
    }
    if (m_recordingState != RecordingState::idle || m_startListing)
        return;
    if (m_store.isReadOnly()) {
        failStart(QStringLiteral("A newer version of Tollix wrote this library, so this one "
                                 "only reads it and does not record."),
                  false);
        return;
    }
    if (!m_availableContent) {
        // Nothing listed yet: the recorder needs the lists, which are read
        // off the main thread; the start goes on once they are in.
        m_startListing = true;
        listAvailableContent(this, [this, source](const ContentListing &listing) {
            m_startListing = false;
            if (m_recordingState != RecordingState::idle)
                return;
            if (listing.content)
                startRecording(source);
            else
                failStart(listing.error, false);
        });
        return;
    }
    setLastError(std::nullopt);
    setRecordingState(RecordingState::starting);

    std::shared_ptr<RecordingEngine> recorder;
    try {
        const AvailableContent content = *m_availableContent;
        if (m_services.permissions &&
            !m_services.permissions->isGranted(PermissionKind::screenRecording))
            throw RecorderError::permissionDenied();
        fixableProblems().clearProblem(FixableProblem::Key::screenRecording);
        if (!m_services.capture)
            throw RecorderError::noDisplays();
        recorder = m_services.capture->makeRecorder(m_store.bufferDirectory(),
                                                    recorderOptions(m_settings));
        QPointer<AppModel> model(this);
        recorder->setStreamStoppedHandler([model](const std::optional<QString> &reason) {
            if (model)
                model->handleStreamStopped(reason);
        });
        recorder->setWriteHealthHandler([model](const std::optional<QString> &failure) {
            if (model)
                model->recordingWritesChanged(failure);
        });
        recorder->start(content, source, m_settings.excludeTollixFromCapture());
    } catch (const RecorderError &error) {
        failStart(error.description(), error.kind() == RecorderError::Kind::permissionDenied);
        return;
    } catch (const std::exception &error) {
        failStart(QString::fromUtf8(error.what()), false);
        return;
    }

    m_recorder = recorder;
    setActiveSource(source);
    setRecordingStartHost(hostTime());
    setRecordedElapsedSeconds(0);
    m_settings.setLastSourceKey(CaptureSources::key(source));

    const QString label =
        m_availableContent ? m_availableContent->label(source) : displayName(source);
    Project project = recordingProject(label);
    const QString key = CaptureSources::key(source);
    if (project.sourceKey != key || project.sourceDescription != label) {
        m_projectsController->editProject(project.id, [&](Project &stored) {
            stored.sourceKey = key;
            stored.sourceDescription = label;
        });
    }

    Session session;
    session.id = QUuid::createUuid();
    const QDateTime startedAt = now();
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
    QList<Session> sessions = m_sessions;
    sessions.prepend(session);
    setSessions(sessions);
    setActiveSessionID(session.id);
    setSelectedSessionID(session.id);

    if (m_services.input) {
        const std::shared_ptr<SegmentStore> segments = recorder->segments();
        // Both run on the monitor's thread: they keep copies, never the model.
        CaptureEngines *engines = m_services.capture;
        const AvailableContent frameContent = m_availableContent.value_or(AvailableContent());
        m_services.input->start(
            inputOptions(m_settings, source), [segments] { return retentionFloor(*segments); },
            [engines, frameContent, source]() -> std::optional<QRectF> {
                const auto frame = engines->frameRect(frameContent, source);
                return frame ? std::optional<QRectF>(QRectF(*frame)) : std::nullopt;
            });
    }
    setInputLoggingActive(true);
    m_browserCapture->startRecording(source);
    setLastAutoMarkHost(0);
    if (m_settings.narrateSessions() || m_settings.handsFreeCapture())
        m_narration->startNarration(session, false);
    setRecordingState(RecordingState::recording);
    scheduleBufferTick();
    refreshPermissions();

    showToast(toasts().notice(QStringLiteral("Recording ") + displayName(source),
                              QStringLiteral("Press ") +
                                  HotKeysController::hotKeyLabel(m_settings.hotKey()) +
                                  QStringLiteral(" whenever you see a bug"),
                              QStringLiteral("record.circle.fill"), systemRed(), 2.2));
    scheduleStartChecks(session.id);
}

void AppModel::failStart(const QString &description, bool permissionDenied)
{
    AppLog::app().error(QStringLiteral("Start recording failed: %1"), description);
    setLastError(description);
    if (permissionDenied) {
        fixableProblems().reportProblem(
            FixableProblem::screenRecordingOff(m_services.permissions &&
                                               m_services.permissions->isWaylandWithoutX()),
            true, 10);
    } else {
        showToast(toasts().failure(QStringLiteral("Couldn't start recording"), description));
    }
    // Nothing of the failed start may keep running: a stopped recording
    // holds no recorder.
    if (m_recorder) {
        if (m_recorder->isRunning())
            m_recorder->stop();
        m_recorder->segments()->clear(true);
    }
    if (m_services.input)
        m_services.input->stop(true);
    resetRecordingToIdle();
    refreshPermissions();
}

void AppModel::scheduleBufferTick()
{
    QPointer<AppModel> model(this);
    m_bufferTimer = m_services.timers->schedule(1.0, [model] {
        if (!model || !model->m_bufferTimer)
            return;
        model->bufferTick();
        model->scheduleBufferTick();
    });
}

void AppModel::bufferTick()
{
    if (!m_recordingStartHost)
        return;
    double elapsed = hostTime() - *m_recordingStartHost;
    if (!(elapsed >= 0))
        elapsed = 0;
    setRecordedElapsedSeconds(elapsed);
    setBufferedSeconds(std::min(double(m_settings.bufferMinutes()) * 60.0, elapsed));
}

void AppModel::scheduleStartChecks(const QUuid &sessionID)
{
    QPointer<AppModel> model(this);
    m_delays.append(m_services.timers->schedule(1.5, [model, sessionID] {
        if (model)
            model->checkInputCapture(sessionID);
    }));
    m_delays.append(m_services.timers->schedule(8.0, [model, sessionID] {
        if (model)
            model->checkBrowserConnection(sessionID);
    }));
}

void AppModel::checkInputCapture(const QUuid &sessionID)
{
    if (m_recordingState != RecordingState::recording || m_activeSessionID != sessionID)
        return;
    setInputTapInstalled(m_services.input && m_services.input->tapInstalled());
    const auto granted = [this](PermissionKind kind) {
        return m_services.permissions && m_services.permissions->isGranted(kind);
    };
    if (wantsInputLogging(m_settings) && !m_inputTapInstalled) {
        fixableProblems().reportProblem(granted(PermissionKind::inputMonitoring)
                                            ? FixableProblem::inputMonitoringInactive()
                                            : FixableProblem::inputMonitoringOff(),
                                        true, 10);
    } else {
        fixableProblems().clearProblem(FixableProblem::Key::inputMonitoring);
    }
    if (m_settings.accessibilityEnrichment() && m_settings.logMouse() &&
        !granted(PermissionKind::accessibility)) {
        fixableProblems().reportProblem(FixableProblem::accessibilityOff(), false, 10);
        return;
    }
    fixableProblems().clearProblem(FixableProblem::Key::accessibility);
}

void AppModel::checkBrowserConnection(const QUuid &sessionID)
{
    m_browserCapture->checkConnection(sessionID);
}

void AppModel::handleStreamStopped(const std::optional<QString> &reason)
{
    if (m_recordingState != RecordingState::recording)
        return;
    setLastError(QStringLiteral("Recording stopped: ") +
                 reason.value_or(QStringLiteral("the captured content went away")));
    stopRecording();
}

QFuture<void> AppModel::delay(double seconds)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    m_delays.removeIf([](const auto &call) { return !call->isPending(); });
    m_delays.append(m_services.timers->schedule(seconds, [promise] { promise->finish(); }));
    return future;
}

void AppModel::writeSessionFile(const Session &session, bool reportFailure)
{
    try {
        m_store.saveSession(session);
    } catch (const LibraryError &error) {
        // Left unwritten, the next start would close the session with a
        // wrong end time.
        AppLog::store().error(QStringLiteral("Closing session %1 failed: %2"), session.name,
                              error.description());
        keepSessionUnsaved(session.id);
        if (reportFailure)
            fixableProblems().reportLibraryWriteFailure(error.description());
    }
}

void AppModel::showStillFinishingToast()
{
    showToast(toasts().refusal(
        QStringLiteral("Still finishing the last recording"),
        QStringLiteral("Tollix is saving the captures from it — try again in a moment."),
        QStringLiteral("hourglass"), 3.0));
}

QCoro::Task<void> AppModel::stopRecording()
{
    if (m_isFakeRecording && m_recordingState == RecordingState::recording) {
        stopFakeRecording();
        co_return;
    }
    if (m_recordingState != RecordingState::recording || !m_recorder)
        co_return;
    QPointer<AppModel> self(this);
    const std::shared_ptr<RecordingEngine> recorder = m_recorder;
    setRecordingState(RecordingState::stopping);
    if (m_voiceNotes->isRecordingVoiceNote())
        co_await m_voiceNotes->transcribeVoiceNote();
    if (!self)
        co_return;
    m_narration->takeDownNarration();
    // Nothing is drawn or heard while the last captures are saved.
    putAwayRecordingTools();
    for (FixableProblem::Key key :
         {FixableProblem::Key::narration, FixableProblem::Key::inputMonitoring,
          FixableProblem::Key::accessibility, FixableProblem::Key::browser,
          FixableProblem::Key::recordingStorage})
        fixableProblems().clearProblem(key);
    setBrowserConnected(false);
    m_browserCapture->stopRecording();
    if (m_services.input)
        m_services.input->stop(false);
    setInputLoggingActive(false);
    recorder->stop();

    const double deadline = hostTime() + pendingCaptureWaitLimit;
    while (m_pendingCaptureCount > 0 && hostTime() < deadline) {
        co_await delay(0.2);
        if (!self)
            co_return;
    }
    if (m_pendingCaptureCount > 0) {
        // Bounded, so a stuck export cannot hold the stop (and a quit) forever.
        for (const BugCapture &capture : m_bugs) {
            if (capture.status == BugStatus::saving() && capture.sessionID == m_activeSessionID)
                markFailed(capture.id,
                           QStringLiteral("Recording was not saved (app quit during capture)"));
        }
    }

    if (m_services.input)
        m_services.input->clearEvents();
    recorder->segments()->clear(true);
    if (m_activeSessionID) {
        QList<Session> sessions = m_sessions;
        for (Session &session : sessions) {
            if (session.id == *m_activeSessionID) {
                session.endedAt = now();
                setSessions(sessions);
                writeSessionFile(session, false);
                break;
            }
        }
    }
    resetRecordingToIdle();
}

void AppModel::putAwayRecordingTools()
{
    m_markup->putAwayRecordingTools();
    m_narration->setHandsFreeActive(false);
}

void AppModel::resetRecordingToIdle()
{
    putAwayRecordingTools();
    if (m_bufferTimer)
        m_bufferTimer->cancel();
    m_bufferTimer.reset();
    if (m_services.markup)
        m_services.markup->clearDrawing();
    m_recorder.reset();
    setIsFakeRecording(false);
    setActiveSessionID(std::nullopt);
    setActiveSource(std::nullopt);
    setRecordingStartHost(std::nullopt);
    setBufferedSeconds(0);
    setRecordedElapsedSeconds(0);
    if (m_services.hotKeys)
        m_services.hotKeys->unregister(HotKeyManager::Slot::microphone);
    setRecordingState(RecordingState::idle);
}

} // namespace tollix
