#include "app/marking/MarkingController.h"

#include "app/AppWindows.h"
#include "app/Toasts.h"
#include "app/analysis/AgentScanController.h"
#include "app/analysis/AnalysisController.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/TrayStatusController.h"
#include "app/markup/MarkupController.h"
#include "app/markup/MarkupOverlays.h"
#include "app/narration/NarrationController.h"
#include "app/narration/VoiceNoteController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingEngines.h"
#include "capture/RecorderError.h"
#include "model/AppLog.h"
#include "model/EnvironmentInfo.h"
#include "model/HexColor.h"
#include "model/JsonCoding.h"
#include "model/MutedErrors.h"
#include "model/TextCut.h"
#include "model/TimeFormat.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "platform/files/FolderDescriptor.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPromise>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <utility>

namespace tollix {

namespace {

// Releases a clip's segment pins on every way out of the save.
class SegmentPins
{
public:
    SegmentPins(std::shared_ptr<SegmentStore> store, QList<QUuid> ids)
        : m_store(std::move(store)), m_ids(std::move(ids))
    {
        m_store->pin(m_ids);
    }
    ~SegmentPins() { m_store->unpin(m_ids); }
    SegmentPins(const SegmentPins &) = delete;
    SegmentPins &operator=(const SegmentPins &) = delete;

private:
    std::shared_ptr<SegmentStore> m_store;
    QList<QUuid> m_ids;
};

qint64 nextNumber(const QList<CaptureSummary> &bugs, const QUuid &sessionID)
{
    qint64 highest = 0;
    for (const CaptureSummary &capture : bugs) {
        if (capture.sessionID == sessionID)
            highest = std::max(highest, capture.number);
    }
    return highest + 1;
}

QString spokenLabel(const std::optional<SpeechIntent> &intent)
{
    if (intent == SpeechIntent::improvement)
        return QStringLiteral("Improvement");
    if (intent == SpeechIntent::feature)
        return QStringLiteral("Feature");
    return QStringLiteral("Bug");
}

QString spokenSymbol(const std::optional<SpeechIntent> &intent)
{
    if (!intent)
        return QStringLiteral("ladybug.fill");
    switch (*intent) {
    case SpeechIntent::bug:
        return QStringLiteral("ladybug.fill");
    case SpeechIntent::improvement:
        return QStringLiteral("wand.and.stars");
    case SpeechIntent::feature:
        return QStringLiteral("sparkles");
    case SpeechIntent::chatter:
        break;
    }
    return QStringLiteral("text.bubble");
}

struct PastedScreenshot
{
    QString name;
    QImage image;
};

// Runs on a pool thread: encodes each picture and writes it into the folder;
// the names written.
QStringList writePastedScreenshots(const QList<PastedScreenshot> &pictures, const QString &folder)
{
    QStringList written;
    for (const PastedScreenshot &picture : pictures) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.image.save(&buffer, "PNG")) {
            AppLog::app().error(QStringLiteral("Could not encode a pasted screenshot"));
            continue;
        }
        QString error;
        if (LibraryStore::writeAtomically(folder + QLatin1Char('/') + picture.name, png, &error))
            written.append(picture.name);
        else
            AppLog::app().error("Could not save a pasted screenshot: %1", error);
    }
    return written;
}

} // namespace

MarkingController::MarkingController(CaptureLibrary &library, const ActiveRecording &recording,
                                     Peers peers, AppSettings &settings, Services services,
                                     platform::TimerSource &timers, const platform::Clock &clock,
                                     QObject *parent)
    : QObject(parent), m_library(library), m_store(library.store()), m_recording(recording),
      m_agentScan(peers.agentScan), m_analysis(peers.analysis),
      m_browserCapture(peers.browserCapture), m_captureEvents(peers.captureEvents),
      m_markup(peers.markup), m_narration(peers.narration), m_voiceNotes(peers.voiceNotes),
      m_trayStatus(peers.trayStatus), m_settings(settings), m_services(std::move(services)),
      m_timers(timers), m_clock(clock)
{
    connect(&m_library, &CaptureLibrary::bugDeleted, this, [this](const QUuid &id) {
        if (m_lastMarkedBugID == id)
            setLastMarkedBugID(std::nullopt);
    });
    connect(this, &MarkingController::lastMarkedBugIDChanged, &m_voiceNotes,
            [this] { m_voiceNotes.setLastMarkedBugID(m_lastMarkedBugID); });
}

MarkingController::~MarkingController() = default;

void MarkingController::showToast(const Toast &toast)
{
    if (m_services.toasts)
        m_services.toasts->show(toast);
}

// Toasts show where the user placed them.
Toasts MarkingController::toasts() const
{
    return Toasts(m_settings.toastPosition());
}

void MarkingController::beep()
{
    if (m_services.beep)
        m_services.beep();
}

void MarkingController::playSound(const QString &name)
{
    if (m_services.playSound)
        m_services.playSound(name);
}

double MarkingController::hostTime() const
{
    return m_clock.hostTime();
}

QDateTime MarkingController::now() const
{
    return m_clock.now();
}

std::optional<Session> MarkingController::activeSession() const
{
    const std::optional<QUuid> &id = m_recording.activeSessionID();
    return id ? m_library.session(*id) : std::nullopt;
}

void MarkingController::settleSavedCapture(const BugCapture &capture)
{
    BugCapture settled = capture;
    const bool later = settled.action == CaptureAction::saveForLater;
    settled.status = later ? BugStatus::savedForLater() : BugStatus::queued();
    m_library.updateBug(settled);
    if (!later && m_settings.autoAnalyze())
        m_analysis.queueAnalysis(settled.id);
}

void MarkingController::markBug(const MarkRequest &request)
{
    if (m_recording.isFakeRecording()) {
        if (request.browserError || request.spoken || request.sweep)
            return;
        if (m_services.windows)
            m_services.windows->showQuickWindow(QUuid::createUuid(), 1,
                                                double(m_settings.bufferMinutes()) * 60.0);
        if (m_settings.playCaptureSound())
            playSound(QStringLiteral("Tink"));
        return;
    }
    const RecordingState state = m_recording.recordingState();
    const bool recording = state == RecordingState::recording || state == RecordingState::stopping;
    const std::shared_ptr<RecordingEngine> recorder = m_recording.recorder();
    const std::optional<Session> active = activeSession();
    if (!recording || !recorder || !active) {
        showToast(toasts().refusal(QStringLiteral("Not recording"),
                                   QStringLiteral("Start a recording in Tollix first"),
                                   QStringLiteral("record.circle")));
        beep();
        return;
    }

    const double markHost = hostTime();
    const QDateTime createdAt = now();
    if (m_services.input)
        m_services.input->recordBugMark(markHost);
    if (m_markup.isFrozen())
        m_markup.toggleFreeze(false);
    // Kept drawings belong to this bug: from now on they fade.
    if (m_services.markup)
        m_services.markup->unpinAll();
    m_trayStatus.pulseCaptureJustTaken();

    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = active->id;
    capture.number = nextNumber(m_library.bugs(), active->id);
    capture.createdAt = createdAt;
    capture.status = BugStatus::saving();
    capture.folderName = QStringLiteral("bug-%1_%2")
                             .arg(capture.number, 2, 10, QLatin1Char('0'))
                             .arg(json::uuidText(capture.id).left(8).toUpper());
    capture.comment = request.transcript.value_or(QString());
    if (request.browserError || request.spoken)
        capture.autoTriggered = true;
    if (request.sweep)
        capture.sweep = true;
    // A failed write is reported: the user must not believe the capture is kept.
    m_library.addBug(capture);
    m_library.saveBug(capture);
    setLastMarkedBugID(capture.id);

    const double bufferSeconds = double(m_settings.bufferMinutes()) * 60.0;
    const double postRoll = m_settings.postRollSeconds();
    const bool sounds = m_settings.playCaptureSound();
    const QString number = QString::number(capture.number);
    if (request.spoken) {
        const QString transcript = request.transcript.value_or(QString());
        showToast(toasts().notice(QStringLiteral("Captured #") + number + QStringLiteral(": ") +
                                      spokenLabel(request.intent),
                                  transcript.isEmpty()
                                      ? QStringLiteral("Analyzing what you described…")
                                      : QStringLiteral("“") + leadingCharacters(transcript, 70) +
                                            QStringLiteral("…”"),
                                  spokenSymbol(request.intent), hexColor(u"0A84FF"), 2.2));
        if (sounds)
            playSound(QStringLiteral("Morse"));
    } else if (request.sweep) {
        showToast(toasts().notice(
            QStringLiteral("Scanning the last ") + TimeFormat::duration(bufferSeconds) +
                QStringLiteral(" for bugs…"),
            QStringLiteral("The AI reviews the buffer in the background — keep testing"),
            QStringLiteral("sparkles.magnifyingglass"), hexColor(u"AF52DE"), 2.5));
        if (sounds)
            playSound(QStringLiteral("Tink"));
    } else if (request.browserError) {
        showToast(toasts().notice(
            QStringLiteral("Error detected — Bug #") + number + QStringLiteral(" captured"),
            request.errorSummary ? leadingCharacters(*request.errorSummary, 80)
                                 : QStringLiteral("Browser reported an error"),
            QStringLiteral("exclamationmark.octagon.fill"), systemOrange(), 2.5));
    } else {
        if (m_services.windows)
            m_services.windows->showQuickWindow(capture.id, capture.number, bufferSeconds);
        if (sounds)
            playSound(QStringLiteral("Tink"));
    }

    setPendingCaptureCount(m_pendingCaptureCount + 1);
    saveMarkedCapture(this,
                      MarkedClip{capture.id, *active, markHost, bufferSeconds, postRoll,
                                 request.spokenStartHost, capture.number},
                      recorder, false);
}

QCoro::Task<void> MarkingController::saveMarkedCapture(QPointer<MarkingController> controller,
                                                       MarkedClip clip,
                                                       std::shared_ptr<RecordingEngine> recorder,
                                                       bool postRollPassed)
{
    if (!controller)
        co_return;
    const QUuid id = clip.id;
    const qint64 number = clip.number;
    std::optional<QString> failure;
    try {
        co_await controller->exportCapture(clip, recorder, postRollPassed);
    } catch (const RecorderError &error) {
        failure = error.description();
    } catch (const LibraryError &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!controller)
        co_return;
    if (failure) {
        AppLog::capture().error(QStringLiteral("Capture #%1 failed: %2"), number, *failure);
        // A stop that gave up on this capture already said why it failed.
        const auto current = controller->m_library.bug(id);
        if (current && current->status == BugStatus::saving()) {
            controller->m_library.setBugStatus(id, BugStatus::failed(*failure));
            controller->showToast(
                controller->toasts().failure(QStringLiteral("Capture #") + QString::number(number) +
                                                 QStringLiteral(" could not be saved"),
                                             *failure));
            if (controller->m_writesFailing)
                controller->waitForSpace(clip, recorder);
        }
    }
    controller->setPendingCaptureCount(controller->m_pendingCaptureCount - 1);
}

void MarkingController::recordingWritesChanged(const std::optional<QString> &failure)
{
    const bool wasFailing = m_writesFailing;
    m_writesFailing = failure.has_value();
    if (wasFailing && !m_writesFailing)
        saveAgainWhatWaitedForSpace();
}

void MarkingController::waitForSpace(const MarkedClip &clip,
                                     const std::shared_ptr<RecordingEngine> &recorder)
{
    const std::shared_ptr<SegmentStore> store = recorder->segments();
    const double start = store->recordedStart(clip.preRoll, clip.markHost);
    QList<QUuid> ids;
    for (const SegmentInfo &segment : store->segments(start, clip.markHost + clip.postRoll))
        ids.append(segment.id);
    // Nothing in the buffer to cut from: the failure stands.
    if (ids.isEmpty())
        return;
    AppLog::capture().info(QStringLiteral("Capture #%1 waits for space to be saved again"),
                           clip.number);
    m_waitingForSpace.append(
        WaitingForSpace{clip, recorder, std::make_shared<SegmentPins>(store, ids)});
}

void MarkingController::saveAgainWhatWaitedForSpace()
{
    const QList<WaitingForSpace> waiting = std::exchange(m_waitingForSpace, {});
    for (const WaitingForSpace &entry : waiting) {
        const std::shared_ptr<RecordingEngine> recorder = entry.recorder.lock();
        const std::optional<BugCapture> capture = m_library.bug(entry.clip.id);
        // Gone, deleted, or changed by the user meanwhile.
        if (!recorder || !capture || capture->status.state() != BugStatus::State::failed)
            continue;
        AppLog::capture().info(QStringLiteral("Capture #%1 is saved again now that there is space"),
                               entry.clip.number);
        m_library.setBugStatus(entry.clip.id, BugStatus::saving());
        setPendingCaptureCount(m_pendingCaptureCount + 1);
        saveMarkedCapture(this, entry.clip, recorder, true);
    }
}

QCoro::Task<void> MarkingController::exportCapture(MarkedClip marked,
                                                   std::shared_ptr<RecordingEngine> recorder,
                                                   bool postRollPassed)
{
    const QUuid id = marked.id;
    const Session session = marked.session;
    const double markHost = marked.markHost;
    const double preRoll = marked.preRoll;
    const double postRoll = marked.postRoll;
    const std::optional<double> spokenStartHost = marked.spokenStartHost;
    QPointer<MarkingController> self(this);
    if (!postRollPassed)
        co_await m_delays.delay(postRoll);
    if (!self)
        co_return;
    co_await recorder->finalizeCurrentSegment();
    if (!self)
        co_return;
    const std::shared_ptr<SegmentStore> store = recorder->segments();
    const double start = store->recordedStart(preRoll, markHost);
    const QList<SegmentInfo> segments = store->segments(start, markHost + postRoll);
    if (segments.isEmpty())
        throw RecorderError::noFrames();
    QList<QUuid> ids;
    for (const SegmentInfo &segment : segments)
        ids.append(segment.id);
    const SegmentPins pins(store, ids);

    std::optional<BugCapture> capture = m_library.bug(id);
    if (!capture)
        co_return;
    m_store.bugFolder(*capture, session);
    const auto folderPath = m_store.bugFolderPath(*capture, session);
    if (!folderPath)
        throw LibraryError(QStringLiteral("The capture's folder name is not valid."));
    const QString folder = *folderPath;
    const ExportedClip clip =
        co_await m_services.capture->exportClip(segments, folder + QStringLiteral("/capture.mp4"));
    if (!self || discardIfDeleted(id, folder) || gaveUpOn(id))
        co_return;

    ClipInfo info;
    info.fileName = QStringLiteral("capture.mp4");
    info.durationSeconds = clip.durationSeconds;
    info.width = clip.width;
    info.height = clip.height;
    info.fileSize = QFileInfo(folder + QStringLiteral("/capture.mp4")).size();
    const double clipStartOffset = clip.startHost - hostTime();
    info.startDate = now().addMSecs(qint64(clipStartOffset * 1000.0));
    info.markOffset = clip.clipTime(markHost);
    info.preRollSeconds = preRoll;
    info.postRollSeconds = postRoll;

    // The clip leaves out host time between its segments, so its end in host
    // time is where its last segment ends, not its length after its start.
    const double clipEndHost = clip.map.isEmpty()
                                   ? clip.startHost + clip.durationSeconds
                                   : clip.map.constLast().startHost + clip.map.constLast().duration;
    QList<InputEvent> events =
        m_services.input ? m_services.input->eventsBetween(clip.startHost, clipEndHost + 0.5)
                         : QList<InputEvent>();
    for (InputEvent &event : events) {
        event.time = clip.clipTime(event.time);
        if (event.endTime)
            event.endTime = clip.clipTime(*event.endTime);
    }
    m_store.saveEvents(events, *capture, session);
    m_captureEvents.keepEvents(id, events);

    // Every shape drawn during the clip becomes an annotation of its own.
    QList<Annotation> annotations;
    if (m_services.markup) {
        for (const MarkupOverlays::DrawnShape &drawn :
             m_services.markup->shapesBetween(clip.startHost, clipEndHost + 0.5)) {
            Annotation annotation;
            annotation.id = QUuid::createUuid();
            annotation.time = clip.clipTime(drawn.bornHost);
            if (drawn.shape.kind == ShapeKind::text)
                annotation.note = drawn.shape.text.value_or(QString());
            annotation.shapes = {drawn.shape};
            annotation.createdAt = now();
            annotations.append(annotation);
        }
    }

    const QString thumbnail = folder + QStringLiteral("/thumbnail.jpg");
    co_await m_services.capture->writeThumbnail(folder + QStringLiteral("/capture.mp4"),
                                                std::max(info.markOffset, 0.0), thumbnail);
    if (!self)
        co_return;

    capture = m_library.bug(id);
    if (!capture) {
        discardIfDeleted(id, folder);
        co_return;
    }
    if (gaveUpOn(id))
        co_return;
    capture->clip = info;
    if (spokenStartHost)
        capture->spokenStart = std::max(0.0, clip.clipTime(*spokenStartHost));
    if (QFileInfo::exists(thumbnail))
        capture->thumbnailFileName = QStringLiteral("thumbnail.jpg");
    else
        capture->thumbnailFileName.reset();
    capture->eventCount = events.size();
    capture->annotations.append(annotations);
    capture->environment = EnvironmentInfo::snapshot(m_recording.activeSource(),
                                                     session.sourceDescription, info, events);
    m_browserCapture.addPageEntries(capture->environment);
    settleSavedCapture(*capture);
}

bool MarkingController::gaveUpOn(const QUuid &id) const
{
    const auto capture = m_library.bug(id);
    if (!capture || capture->status == BugStatus::saving())
        return false;
    // The stop stopped waiting and marked it failed: a late clip must not
    // bring it back as if it had been saved in time.
    AppLog::capture().info(QStringLiteral("Capture %1 finished after its recording stopped"),
                           json::uuidText(id));
    return true;
}

bool MarkingController::discardIfDeleted(const QUuid &id, const QString &folder)
{
    if (m_library.bugInPlace(id))
        return false;
    static_cast<void>(platform::FolderDescriptor::removePath(folder));
    m_captureEvents.releaseEvents(id);
    AppLog::capture().info(
        QStringLiteral("Capture %1 was deleted while exporting — discarded its folder"),
        json::uuidText(id));
    return true;
}

std::unique_ptr<QuickCaptureState>
MarkingController::quickCaptureState(const QUuid &bugID, qint64 number, double bufferSeconds) const
{
    const std::optional<Session> active = activeSession();
    const std::optional<Project> project = m_library.activeProject();
    std::optional<QString> second;
    if (project)
        second = project->name;
    else if (active)
        second = active->name;

    auto state = std::make_unique<QuickCaptureState>(
        bugID, number,
        QuickCaptureState::contextLine(
            active ? active->sourceDescription : std::optional<QString>(), second),
        bufferSeconds);
    state->setErrors(recentBrowserErrors(bufferSeconds, 12));
    return state;
}

QList<InputEvent> MarkingController::recentBrowserErrors(double seconds, qsizetype limit) const
{
    if (!m_services.input)
        return {};
    const double nowHost = hostTime();
    std::optional<QUuid> projectID;
    if (const auto project = m_library.activeProject())
        projectID = project->id;
    const MutedErrors muted = m_settings.mutedErrors();
    QList<InputEvent> errors;
    for (const InputEvent &event :
         m_services.input->eventsBetween(nowHost - seconds, nowHost + 1)) {
        if (isBrowserError(event.kind) && !muted.isMuted(MutedErrors::signature(event), projectID))
            errors.append(event);
    }
    std::stable_sort(errors.begin(), errors.end(),
                     [](const InputEvent &a, const InputEvent &b) { return a.time > b.time; });
    if (errors.size() > limit)
        errors.resize(limit);
    return errors;
}

void MarkingController::commitQuickCapture(const QuickCaptureState &state)
{
    auto capture = m_library.bug(state.bugID());
    if (!capture)
        return;
    const QString note = state.note().trimmed();
    const bool added =
        (!note.isEmpty() && note != capture->comment) || !state.pastedImages().isEmpty();
    if (!note.isEmpty())
        capture->comment = note;
    capture->action = state.selection().action;
    capture->evidence = state.evidence();
    capture->issueThenFix =
        state.selection().issueThenFix ? std::optional<bool>(true) : std::nullopt;
    capture->fixTarget = state.fixTarget();

    if (!state.attachedErrorKeys().isEmpty() || m_settings.attachErrorsIndividually()) {
        capture->attachedErrorKeys = state.attachedErrorKeys().values();
    } else {
        QList<QString> keys;
        for (const InputEvent &event : state.errors()) {
            if (isBrowserError(event.kind))
                keys.append(CaptureEvidence::errorKey(event));
        }
        capture->attachedErrorKeys = keys;
    }
    capture->pastedImageFileNames.append(savePastedScreenshots(state.pastedImages(), *capture));

    const bool later = state.selection().action == CaptureAction::saveForLater;
    const BugStatus::State status = capture->status.state();
    const bool analysisStarted =
        status == BugStatus::State::analyzing || status == BugStatus::State::analyzed;
    if (later) {
        m_analysis.dequeue(capture->id);
        // A capture still saving takes its status from the save; one whose
        // analysis started keeps it.
        if (capture->status == BugStatus::queued() ||
            capture->status == BugStatus::waitingForProvider())
            capture->status = BugStatus::savedForLater();
    }
    m_library.updateBug(*capture);
    // The running or finished analysis read the capture before the tester
    // added to it: it runs again with what was added.
    const bool analyzesAgain = added && analysisStarted && !capture->reportEditedByUser;
    if (analyzesAgain) {
        if (status == BugStatus::State::analyzing)
            m_analysis.reanalyzeAfterRun(capture->id);
        else
            m_analysis.reanalyze(capture->id);
    }
    AppLog::app().info(QStringLiteral("Quick capture of bug #%1 committed: %2"),
                       logPublic(QString::number(capture->number)),
                       logPublic(toText(state.selection().action)));

    const QString number = QString::number(capture->number);
    QString subtitle;
    if (later) {
        if (analyzesAgain)
            subtitle = QStringLiteral("Kept in the library — analyzing again with your note");
        else if (analysisStarted)
            subtitle = QStringLiteral("Kept in the library — its analysis had already started");
        else
            subtitle = QStringLiteral("Kept in the library — not analyzed until you ask");
        showToast(
            toasts().notice(QStringLiteral("Bug #") + number + QStringLiteral(" saved for later"),
                            subtitle, QStringLiteral("bookmark.fill"), hexColor(u"0A84FF")));
        return;
    }
    if (analyzesAgain)
        subtitle = QStringLiteral("Analyzing again with your note — keep testing");
    else if (added && analysisStarted)
        subtitle = QStringLiteral("Analyzed before your note — Re-analyze to include it");
    else
        subtitle = QStringLiteral("Saving the last ") +
                   TimeFormat::duration(double(m_settings.bufferMinutes()) * 60.0) +
                   QStringLiteral(" — keep testing");
    showToast(toasts().confirmation(
        QStringLiteral("Bug #") + number + QStringLiteral(" captured ✓"), subtitle));
}
MarkingController::FixTargetChoices MarkingController::fixTargetChoices()
{
    FixTargetChoices choices;
    choices.targets = FixTarget::choices(!m_settings.ampCLIPath().isEmpty(), installedAgentIDs());
    choices.preferred = FixTarget::preferred(choices.targets, m_settings.analysisAgentID());
    choices.scanFailure = m_agentScan.agentScanFailure();
    return choices;
}

std::optional<FixTarget> MarkingController::defaultFixTarget(const QList<FixTarget> &targets) const
{
    if (const std::optional<Project> project = m_library.activeProject()) {
        if (project->fixTarget && targets.contains(*project->fixTarget))
            return project->fixTarget;
    }
    if (const auto remembered = FixTarget::fromString(m_settings.quickWindowLastFixTarget())) {
        if (targets.contains(*remembered))
            return remembered;
    }
    return FixTarget::preferred(targets, m_settings.analysisAgentID());
}

MarkingController::MicrophoneChoices MarkingController::dictationMicrophones() const
{
    MicrophoneChoices choices;
    choices.devices = m_microphoneLister ? m_microphoneLister() : AudioInputDevices::list();
    const QString setting = m_settings.dictationMicrophoneUID();
    for (const AudioInputDevices::Device &device : choices.devices) {
        if (!setting.isEmpty() && device.id == setting)
            choices.chosen = setting;
    }
    return choices;
}

std::unique_ptr<QuickCaptureState>
MarkingController::newQuickCaptureState(const QUuid &bugID, qint64 number, double bufferSeconds)
{
    std::unique_ptr<QuickCaptureState> state = quickCaptureState(bugID, number, bufferSeconds);
    prepareQuickCaptureState(*state);
    return state;
}

void MarkingController::prepareQuickCaptureState(QuickCaptureState &state)
{
    const FixTargetChoices choices = fixTargetChoices();
    state.setFixTargets(choices.targets);
    state.setAgentScanFailure(choices.scanFailure);
    const std::optional<Project> project = m_library.activeProject();
    const QuickActionSelection selection{
        project ? project->defaultAction : state.selection().action, false};
    state.setSelection(selection);
    const std::optional<FixTarget> target = defaultFixTarget(state.fixTargets());
    state.setDefaultSelection(selection);
    state.setFixTarget(target);
    state.setDefaultFixTarget(target);
    const MicrophoneChoices microphones = dictationMicrophones();
    state.setMicrophones(microphones.devices);
    state.setMicrophoneUID(microphones.chosen);
    state.setDictatesOnOpen(m_narration.handsFreeActive());

    QPointer<MarkingController> controller(this);
    const QUuid bugID = state.bugID();
    state.setOnDictationSend([controller, bugID] {
        // The sender checks that the window still shows this capture.
        if (controller && controller->m_services.windows)
            controller->m_services.windows->sendQuickWindow(bugID);
    });
}

QuickProjectDefaults MarkingController::quickProjectDefaults(const QuickCaptureState &state) const
{
    std::optional<Session> owner = activeSession();
    if (!owner) {
        if (const std::optional<BugCapture> capture = m_library.bug(state.bugID()))
            owner = m_library.session(capture->sessionID);
    }
    const std::optional<Project> project = m_library.activeProject();
    std::optional<QString> detail;
    if (project)
        detail = project->name;
    else if (owner)
        detail = owner->name;

    QuickProjectDefaults defaults;
    defaults.context = QuickCaptureState::contextLine(
        owner ? owner->sourceDescription : std::optional<QString>(), detail);
    defaults.action = project ? project->defaultAction : CaptureAction::issue;
    defaults.fixTarget = defaultFixTarget(state.fixTargets());
    return defaults;
}

QuickWindowActions MarkingController::makeQuickWindowActions()
{
    QPointer<MarkingController> controller(this);
    QuickWindowActions actions;
    actions.commit = [controller](QuickCaptureState &state) {
        if (controller)
            controller->commitQuickCapture(state);
    };
    actions.toggleDictation = [controller](QuickCaptureState &state) {
        if (!controller)
            return;
        if (!state.isDictating()) {
            state.setSendWhenDictationEnds(false);
            controller->m_voiceNotes.startDictation(state);
        } else {
            controller->m_voiceNotes.stopDictation(state);
        }
    };
    actions.holdDictation = [controller](QuickCaptureState &state, bool down) {
        if (!controller)
            return;
        state.setSendWhenDictationEnds(true);
        if (down) {
            if (!state.isDictating())
                controller->m_voiceNotes.startDictation(state);
        } else {
            controller->m_voiceNotes.stopDictation(state);
        }
    };
    actions.selectMicrophone = [controller](QuickCaptureState &state,
                                            const std::optional<QString> &uid) {
        if (!controller)
            return;
        controller->m_settings.setDictationMicrophoneUID(uid.value_or(QString()));
        state.setMicrophoneUID(uid);
    };
    actions.markup = [controller] {
        if (controller)
            controller->toggleMarkupFromQuickWindow(
                QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
    };
    actions.openMarkupStrip = [controller](const QRect &keyRect, const QRect &windowFrame) {
        if (!controller)
            return;
        if (controller->m_recording.recordingState() == RecordingState::recording &&
            controller->m_services.windows)
            controller->m_services.windows->openMarkupStrip(keyRect, windowFrame);
        else
            controller->toggleMarkupFromQuickWindow(false);
    };
    actions.activeProjectID = [controller]() -> std::optional<QUuid> {
        return controller ? controller->m_library.activeProjectID() : std::nullopt;
    };
    actions.projectDefaults =
        [controller](QuickCaptureState &state) -> std::optional<QuickProjectDefaults> {
        if (!controller)
            return std::nullopt;
        return controller->quickProjectDefaults(state);
    };
    return actions;
}

QStringList MarkingController::installedAgentIDs()
{
    m_agentScan.warmUpAgentScan(now());
    return m_agentScan.installedAgentIDs();
}

void MarkingController::toggleMarkupFromQuickWindow(bool keepOn)
{
    if (m_markup.isDrawing()) {
        m_markup.setDrawingActive(false);
        return;
    }
    // Drawing needs a recording; the overlay's start says so itself.
    m_markup.setSketchOnce(!keepOn);
    m_markup.setDrawingActive(true);
}

QStringList MarkingController::savePastedScreenshots(const QList<QImage> &images,
                                                     const BugCapture &capture)
{
    if (images.isEmpty())
        return {};
    const std::optional<Session> owner = m_library.session(capture.sessionID);
    if (!owner)
        return {};
    try {
        m_store.bugFolder(capture, *owner);
    } catch (const LibraryError &) {
        // Each write reports its own failure.
    }
    const std::optional<QString> folder = m_store.bugFolderPath(capture, *owner);
    if (!folder)
        return {};
    QList<PastedScreenshot> pictures;
    QStringList names;
    const qsizetype listed = capture.pastedImageFileNames.size();
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (images.at(i).isNull())
            continue;
        const QString name = QStringLiteral("pasted-%1.png").arg(listed + i + 1);
        pictures.append({name, images.at(i)});
        names.append(name);
    }
    if (pictures.isEmpty())
        return {};
    // A screen-sized PNG takes a visible moment to encode: the capture lists
    // the names now and loses the ones that could not be written.
    const QString into = *folder;
    QtConcurrent::run([pictures, into] {
        return writePastedScreenshots(pictures, into);
    }).then(this, [this, id = capture.id, names](const QStringList &written) {
        dropUnwrittenScreenshots(id, names, written);
    });
    return names;
}

void MarkingController::dropUnwrittenScreenshots(const QUuid &id, const QStringList &planned,
                                                 const QStringList &written)
{
    if (written.size() == planned.size())
        return;
    std::optional<BugCapture> capture = m_library.bug(id);
    if (!capture)
        return;
    qsizetype dropped = 0;
    for (const QString &name : planned) {
        if (!written.contains(name))
            dropped += capture->pastedImageFileNames.removeAll(name);
    }
    if (dropped > 0)
        m_library.updateBug(*capture);
}

} // namespace tollix
