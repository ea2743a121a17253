#include "app/library/SavedCapturesController.h"

#include "app/Toasts.h"
#include "app/analysis/AgentScanController.h"
#include "app/analysis/AnalysisController.h"
#include "app/filing/FilingController.h"
#include "app/handoff/HandoffController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/SavedCaptureState.h"
#include "app/narration/SpeechEngines.h"
#include "app/problems/ProblemsController.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/JsonCoding.h"
#include "model/MutedErrors.h"
#include "model/Session.h"
#include "model/TimeFormat.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "platform/files/FolderDescriptor.h"
#include "platform/files/GuardedRoots.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QDir>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace tollix {

namespace {

// How often the panel takes up what the recorder has heard so far: as often
// as the quick window does.
constexpr double heardTextPollInterval = 0.12;

const QString dictationFileName = QStringLiteral("dictation.m4a");

QColor accent()
{
    return hexColor(u"0A84FF");
}

QString trimmedNote(const QString &note)
{
    return note.trimmed();
}

bool handoffBegan(const std::optional<HandoffInfo> &before, const std::optional<HandoffInfo> &after)
{
    if (!after)
        return false;
    if (!before)
        return true;
    if (*before != *after)
        return true;
    return after->state != HandoffInfo::State::done;
}

// A second name for the same file; a copy where the file system refuses.
void linkOrCopy(const QString &from, const QString &to)
{
    QString reason;
    if (!platform::GuardedRoots::copyFile(from, to, true, &reason))
        throw LibraryError(QStringLiteral("Copying the recording to ") + to +
                           QStringLiteral(" failed: ") + reason);
}

} // namespace

SavedCapturesController::SavedCapturesController(
    CaptureLibrary &library, ProblemsController &problems, CaptureEventsController &captureEvents,
    FilingController &filing, AgentScanController &agentScan, HandoffController &handoff,
    AnalysisController &analysis, const LibraryStore &store, AppSettings &settings,
    SpeechEngines *speech, MicrophoneLister listMicrophones, platform::TimerSource &timers,
    const platform::Clock &clock, ToastSink *toasts, QObject *parent)
    : QObject(parent), m_library(library), m_problems(problems), m_captureEvents(captureEvents),
      m_filing(filing), m_agentScan(agentScan), m_handoff(handoff), m_analysis(analysis),
      m_store(store), m_settings(settings), m_speech(speech),
      m_listMicrophones(std::move(listMicrophones)), m_timers(timers), m_clock(clock),
      m_toasts(toasts)
{}

SavedCapturesController::~SavedCapturesController() = default;

void SavedCapturesController::showToast(const Toast &toast)
{
    if (m_toasts)
        m_toasts->show(toast);
}

std::unique_ptr<SavedCaptureState>
SavedCapturesController::makeSavedCaptureState(const BugCapture &capture)
{
    auto state = std::make_unique<SavedCaptureState>();
    state->id = QUuid::createUuid();
    state->bugID = capture.id;
    state->clipSeconds = capture.clip ? capture.clip->durationSeconds : 0;
    state->meta = capture.createdAt.toLocalTime().toString(QStringLiteral("HH:mm"));
    if (capture.clip)
        state->meta += QStringLiteral(" · ") + TimeFormat::duration(state->clipSeconds);
    state->setNote(capture.comment);
    state->setAction(CaptureAction::issue);
    if (capture.evidence) {
        state->setEvidence(*capture.evidence);
    } else {
        CaptureEvidence all;
        all.screenshot = all.replay = all.logs = all.network = all.errors = true;
        all.retain = RetainDuration::fullBuffer;
        state->setEvidence(all);
    }

    std::optional<QUuid> projectID;
    if (const auto owner = m_library.session(capture.sessionID)) {
        if (const auto project = m_library.projectForSession(*owner))
            projectID = project->id;
    }
    // Events already held fill the errors at once; others when read.
    listBrowserErrors(QPointer<SavedCapturesController>(this),
                      QPointer<SavedCaptureState>(state.get()), capture, projectID);

    // A stale scan starts again; the panel offers what the last one found.
    m_agentScan.warmUpAgentScan(m_clock.now());
    const QList<FixTarget> targets =
        FixTarget::choices(!m_settings.ampCLIPath().isEmpty(), m_agentScan.installedAgentIDs());
    state->setFixTargets(targets);
    state->setAgentScanFailure(m_agentScan.agentScanFailure());
    std::optional<FixTarget> target = FixTarget::preferred(targets, m_settings.analysisAgentID());
    if (capture.fixTarget && targets.contains(*capture.fixTarget))
        target = capture.fixTarget;
    state->setFixTarget(target);

    const QList<AudioInputDevices::Device> microphones =
        m_listMicrophones ? m_listMicrophones() : QList<AudioInputDevices::Device>();
    state->setMicrophones(microphones);
    const QString chosen = m_settings.dictationMicrophoneUID();
    const bool present = std::any_of(microphones.cbegin(), microphones.cend(),
                                     [&](const auto &device) { return device.id == chosen; });
    state->setMicrophoneUID(present && !chosen.isEmpty() ? std::optional<QString>(chosen)
                                                         : std::nullopt);
    return state;
}

void SavedCapturesController::saveSavedCaptureNote(const SavedCaptureState &state)
{
    auto capture = m_library.bug(state.bugID);
    if (!capture)
        return;
    const QString note = trimmedNote(state.note());
    if (note == capture->comment)
        return;
    capture->comment = note;
    m_library.updateBug(*capture);
}

void SavedCapturesController::applySavedCaptureErrors(const SavedCaptureState &state)
{
    auto capture = m_library.bug(state.bugID);
    if (!capture)
        return;
    QSet<QString> listed;
    for (const InputEvent &error : state.errors()) {
        if (const auto key = SavedCaptureState::errorKey(error))
            listed.insert(*key);
    }
    QSet<QString> keys(capture->attachedErrorKeys.cbegin(), capture->attachedErrorKeys.cend());
    keys.subtract(listed);
    keys.unite(state.attachedErrorKeys());
    const QSet<QString> stored(capture->attachedErrorKeys.cbegin(),
                               capture->attachedErrorKeys.cend());
    if (capture->evidence == state.evidence() && stored == keys)
        return;
    QStringList sorted(keys.cbegin(), keys.cend());
    sorted.sort();
    capture->evidence = state.evidence();
    capture->attachedErrorKeys = sorted;
    m_library.updateBug(*capture);
}

void SavedCapturesController::performSavedCaptureAction(const QUuid &bugID, const QString &note,
                                                        CaptureAction action,
                                                        const CaptureEvidence &evidence,
                                                        const QSet<QString> &attachedErrorKeys,
                                                        const std::optional<FixTarget> &fixTarget)
{
    auto capture = m_library.bug(bugID);
    if (!capture)
        return;
    capture->comment = trimmedNote(note);
    capture->action = action;
    capture->evidence = evidence;
    // Sorted, so the same choices always write the same record.
    QStringList keys(attachedErrorKeys.cbegin(), attachedErrorKeys.cend());
    keys.sort();
    capture->attachedErrorKeys = keys;
    if (fixTarget)
        capture->fixTarget = fixTarget;

    if (action == CaptureAction::saveForLater) {
        if (capture->status.state() != BugStatus::State::saving)
            capture->status = BugStatus::savedForLater();
        m_library.updateBug(*capture);
        showToast(Toasts(m_settings.toastPosition())
                      .notice(QStringLiteral("Kept for later"), std::nullopt,
                              QStringLiteral("bookmark.fill"), accent()));
        return;
    }
    if (!capture->report) {
        m_library.updateBug(*capture);
        m_analysis.reanalyze(capture->id);
        showToast(
            Toasts(m_settings.toastPosition())
                .notice(QStringLiteral("Analyzing Bug #") + QString::number(capture->number),
                        action == CaptureAction::issue
                            ? QStringLiteral("The issue is created when the report is ready")
                            : QStringLiteral("It goes to your agent when the report is ready"),
                        QStringLiteral("sparkles"), accent()));
        return;
    }
    const bool confirmed = capture->report->outcome == ReportOutcome::confirmed;
    const bool filed = !capture->issues.isEmpty();
    if (confirmed && action == CaptureAction::fix) {
        m_library.updateBug(*capture);
        const std::optional<HandoffInfo> before = capture->handoff;
        m_handoff.startHandoff(capture->id);
        auto after = m_library.bug(capture->id);
        if (after && handoffBegan(before, after->handoff) &&
            after->status.state() == BugStatus::State::savedForLater) {
            after->status = BugStatus::analyzed();
            m_library.updateBug(*after);
        }
        return;
    }
    if (confirmed && action == CaptureAction::issue && !filed) {
        m_library.updateBug(*capture);
        fileSavedCapture(QPointer<SavedCapturesController>(this), capture->id);
        return;
    }
    m_library.updateBug(*capture);
    if (action == CaptureAction::issue && filed) {
        showToast(Toasts(m_settings.toastPosition())
                      .notice(QStringLiteral("Already filed"),
                              QStringLiteral("This capture has an issue — open it from the report"),
                              QStringLiteral("checkmark.circle"), hexColor(u"8E8E93")));
    } else {
        showToast(
            Toasts(m_settings.toastPosition())
                .refusal(QStringLiteral("Nothing to file"),
                         QStringLiteral(
                             "The report found no confirmed bug — re-analyze or edit it first"),
                         QStringLiteral("exclamationmark.circle")));
    }
}

QCoro::Task<void>
SavedCapturesController::fileSavedCapture(QPointer<SavedCapturesController> controller, QUuid id)
{
    if (!controller)
        co_return;
    std::exception_ptr failure;
    std::optional<IssueLink> link;
    try {
        const IssueLink filed = co_await controller->m_filing.fileIssue(id);
        link = filed;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!controller)
        co_return;
    CaptureLibrary &library = controller->m_library;
    if (failure) {
        controller->m_filing.reportIssueFilingFailure(id,
                                                      FilingController::filingFailureText(failure));
        co_return;
    }
    if (auto capture = library.bug(id);
        capture && capture->status.state() == BugStatus::State::savedForLater) {
        capture->status = BugStatus::analyzed();
        library.updateBug(*capture);
    }
    controller->showToast(Toasts(controller->m_settings.toastPosition())
                              .confirmation(QStringLiteral("Issue created"), link->url.toString()));
}

QCoro::Task<void>
SavedCapturesController::listBrowserErrors(QPointer<SavedCapturesController> controller,
                                           QPointer<SavedCaptureState> state, BugCapture capture,
                                           std::optional<QUuid> projectID)
{
    const QList<InputEvent> events = co_await controller->m_captureEvents.eventsOf(capture);
    if (!controller || !state)
        co_return;
    const MutedErrors muted = controller->m_settings.mutedErrors();
    state->setErrors(SavedCaptureState::browserErrors(events, [&](const ErrorSignature &signature) {
        return muted.isMuted(signature, projectID);
    }));
    QSet<QString> attached;
    const QSet<QString> stored(capture.attachedErrorKeys.cbegin(),
                               capture.attachedErrorKeys.cend());
    for (const InputEvent &error : state->errors()) {
        if (const auto key = SavedCaptureState::errorKey(error); key && stored.contains(*key))
            attached.insert(*key);
    }
    state->setAttachedErrorKeys(attached);
}

struct SavedCapturesController::Separation
{
    BugCapture capture;
    Session owner;
    qint64 sourceNumber = 0;
    QList<InputEvent> events;
    QString sourceClip;
    QString clip;
    // Where the source's thumbnail is copied from and to, when it has one.
    std::optional<QString> thumbnailFrom;
    std::optional<QString> thumbnailTo;

    struct Written
    {
        // Why the capture could not be made; its folder is gone again.
        std::optional<QString> failure;
        // Why its thumbnail is missing; the capture is made all the same.
        std::optional<QString> thumbnailFailure;
    };

    // Makes the folder and writes the recording, the events and the
    // thumbnail. Blocks on the disk: never on the main thread.
    Written write(const LibraryStore &store) const
    {
        Written written;
        try {
            store.bugFolder(capture, owner);
            linkOrCopy(sourceClip, clip);
            store.saveEvents(events, capture, owner);
        } catch (const LibraryError &failure) {
            written.failure = failure.description();
            // Nothing half made is left for the library to find at start.
            if (const auto folder = store.bugFolderPath(capture, owner))
                static_cast<void>(platform::FolderDescriptor::removePath(*folder));
            return written;
        }
        if (capture.thumbnailFileName &&
            (!thumbnailFrom || !thumbnailTo ||
             !platform::GuardedRoots::copyFile(*thumbnailFrom, *thumbnailTo, false)))
            written.thumbnailFailure = QStringLiteral("its thumbnail could not be copied");
        return written;
    }
};

QCoro::Task<void> SavedCapturesController::separateCapture(InputEvent error, QUuid sourceID)
{
    const auto source = m_library.bug(sourceID);
    if (!source)
        co_return;
    QPointer<SavedCapturesController> self(this);
    const QList<InputEvent> sourceEvents = co_await m_captureEvents.eventsOf(*source);
    if (!self)
        co_return;
    std::optional<Separation> separation = self->prepareSeparation(error, sourceID, sourceEvents);
    if (!separation)
        co_return;
    const LibraryStore *store = &self->m_store;
    QFuture<Separation::Written> writing =
        QtConcurrent::run([store, job = *separation] { return job.write(*store); });
    const Separation::Written written = co_await writing;
    if (self)
        self->finishSeparation(std::move(*separation), written.failure, written.thumbnailFailure);
}

std::optional<SavedCapturesController::Separation>
SavedCapturesController::prepareSeparation(const InputEvent &error, const QUuid &sourceID,
                                           const QList<InputEvent> &sourceEvents)
{
    const auto source = m_library.bug(sourceID);
    if (!source)
        return std::nullopt;
    const auto owner = m_library.session(source->sessionID);
    if (!owner || !source->clip)
        return std::nullopt;
    const auto sourceClip = m_store.clipURL(*source, *owner);
    if (!sourceClip)
        return std::nullopt;

    qint64 highest = 0;
    for (const CaptureSummary &capture : m_library.bugs()) {
        if (capture.sessionID == owner->id)
            highest = std::max(highest, capture.number);
    }
    for (const qint64 number : m_separatingNumbers.values(owner->id))
        highest = std::max(highest, number);
    Separation separation;
    separation.owner = *owner;
    separation.sourceNumber = source->number;
    separation.events = sourceEvents;
    separation.sourceClip = *sourceClip;
    BugCapture &capture = separation.capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = owner->id;
    capture.number = highest + 1;
    capture.createdAt = m_clock.now();
    capture.status = BugStatus::savedForLater();
    capture.folderName = QString::asprintf("bug-%02lld_", static_cast<long long>(capture.number)) +
                         json::uuidText(capture.id).left(8);
    capture.clip = source->clip;
    capture.eventCount = sourceEvents.size();
    const auto clip = m_store.clipURL(capture, *owner);
    if (!clip) {
        AppLog::app().error(QStringLiteral("Separate capture from saved #%1 failed: the clip's "
                                           "file name is not a plain name"),
                            source->number);
        return std::nullopt;
    }
    separation.clip = *clip;
    m_separatingNumbers.insert(owner->id, capture.number);
    capture.thumbnailFileName = source->thumbnailFileName;
    if (source->thumbnailFileName) {
        separation.thumbnailFrom = m_store.bugFile(*source, *owner, *source->thumbnailFileName);
        separation.thumbnailTo = m_store.bugFile(capture, *owner, *source->thumbnailFileName);
    }
    const QString text = error.text.value_or(QString()).trimmed();
    capture.comment = text.isEmpty() ? error.summary() : text;
    capture.environment = source->environment;
    capture.parentID = source->id;
    capture.action = CaptureAction::saveForLater;
    CaptureEvidence evidence;
    evidence.screenshot = evidence.replay = evidence.logs = evidence.network = evidence.errors =
        true;
    evidence.retain = RetainDuration::fiveMinutes;
    capture.evidence = evidence;
    if (const auto key = SavedCaptureState::errorKey(error))
        capture.attachedErrorKeys = {*key};
    return separation;
}

void SavedCapturesController::finishSeparation(Separation separation,
                                               const std::optional<QString> &failure,
                                               const std::optional<QString> &thumbnailFailure)
{
    m_separatingNumbers.remove(separation.owner.id, separation.capture.number);
    if (failure) {
        AppLog::app().error(QStringLiteral("Separate capture from saved #%1 failed: %2"),
                            separation.sourceNumber, *failure);
        showToast(Toasts(m_settings.toastPosition())
                      .refusal(QStringLiteral("Couldn't separate the error"), *failure,
                               QStringLiteral("exclamationmark.circle")));
        return;
    }

    // A thumbnail or record that could not be written is reported, and the
    // capture is not announced as saved.
    std::optional<QString> writeFailure = thumbnailFailure;
    const BugCapture &capture = separation.capture;
    m_library.addBug(capture);
    try {
        m_store.saveBug(capture, separation.owner);
    } catch (const LibraryError &failed) {
        writeFailure = failed.description();
    }
    if (writeFailure) {
        AppLog::app().error(QStringLiteral("Separate capture from saved #%1 failed: %2"),
                            separation.sourceNumber, *writeFailure);
        m_problems.reportCaptureWriteFailure(QStringLiteral("Saving"), capture, *writeFailure);
        return;
    }

    showToast(Toasts(m_settings.toastPosition())
                  .notice(QStringLiteral("Separate capture saved"),
                          QStringLiteral("Recording shared"), QStringLiteral("clock"), accent()));
}

void SavedCapturesController::announceErrorAttachment(bool attached)
{
    showToast(Toasts(m_settings.toastPosition())
                  .notice(attached ? QStringLiteral("Browser error attached")
                                   : QStringLiteral("Browser error detached"),
                          std::nullopt, QStringLiteral("paperclip"), accent()));
}

void SavedCapturesController::toggleSavedCaptureDictation(SavedCaptureState &state)
{
    if (state.isDictating() || m_savedDictation || !m_speech)
        return;
    VoiceNoteEngine &recorder = m_speech->voiceRecorder();
    if (recorder.state().status == VoiceNoteEngine::Status::recording ||
        recorder.state().status == VoiceNoteEngine::Status::requestingPermission)
        return;
    const auto capture = m_library.bug(state.bugID);
    if (!capture)
        return;
    const auto owner = m_library.session(capture->sessionID);
    if (!owner)
        return;
    const auto folder = m_store.bugFolderPath(*capture, *owner);
    if (!folder)
        return;
    const QString path = QDir(*folder).filePath(dictationFileName);
    state.setDictating(true);
    state.setDictationText(QString());
    m_savedDictation = &state;
    m_savedDictationPath = path;
    const std::optional<QString> device = state.microphoneUID();
    runSavedDictation(QPointer<SavedCapturesController>(this), QPointer<SavedCaptureState>(&state),
                      path, device);
}

QCoro::Task<void>
SavedCapturesController::runSavedDictation(QPointer<SavedCapturesController> controller,
                                           QPointer<SavedCaptureState> state, QString path,
                                           std::optional<QString> deviceID)
{
    if (!controller)
        co_return;
    VoiceNoteEngine &recorder = controller->m_speech->voiceRecorder();
    co_await recorder.start(path, deviceID);
    if (!controller)
        co_return;
    if (recorder.state().status == VoiceNoteEngine::Status::recording) {
        // What the recorder hears shows in the panel while it runs.
        while (controller && state && controller->m_savedDictation == state &&
               state->isDictating() &&
               recorder.state().status == VoiceNoteEngine::Status::recording) {
            const QString live = recorder.liveTranscript();
            if (live != state->dictationText())
                state->setDictationText(live);
            co_await controller->m_delays.delay(heardTextPollInterval);
        }
        co_return;
    }
    // The microphone could not be opened: the dictation never ran.
    if (controller->m_savedDictation == state)
        controller->m_savedDictation.clear();
    if (state)
        state->setDictating(false);
}

void SavedCapturesController::stopSavedCaptureDictation(SavedCaptureState &state)
{
    if (!state.isDictating()) {
        if (state.sendWhenDictationEnds() && state.onDictationSend)
            state.onDictationSend();
        return;
    }
    state.setDictating(false);
    if (m_savedDictation != &state) {
        if (state.sendWhenDictationEnds() && state.onDictationSend)
            state.onDictationSend();
        return;
    }
    m_savedDictation.clear();
    endSavedDictation(QPointer<SavedCapturesController>(this), QPointer<SavedCaptureState>(&state),
                      m_savedDictationPath);
}

QCoro::Task<void>
SavedCapturesController::endSavedDictation(QPointer<SavedCapturesController> controller,
                                           QPointer<SavedCaptureState> state, QString path)
{
    if (!controller)
        co_return;
    VoiceNoteEngine &recorder = controller->m_speech->voiceRecorder();
    const std::optional<VoiceNoteEngine::Note> note = co_await recorder.stop();
    static_cast<void>(platform::FolderDescriptor::removePath(note ? note->path : path));
    if (!state)
        co_return;
    const QString heard =
        note && !note->transcript.isEmpty() ? note->transcript : state->dictationText();
    state->appendHeardText(heard);
    state->setDictationText(QString());
    if (state->sendWhenDictationEnds() && state->onDictationSend)
        state->onDictationSend();
}

} // namespace tollix
