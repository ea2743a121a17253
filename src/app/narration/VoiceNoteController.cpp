#include "app/narration/VoiceNoteController.h"

#include "app/Toasts.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/narration/DictationTarget.h"
#include "app/narration/SpeechEngines.h"
#include "model/HexColor.h"
#include "model/TextCut.h"
#include "platform/clock/TimerSource.h"
#include "platform/files/FolderDescriptor.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QFile>
#include <QFileInfo>
#include <QPromise>

#include <QCoro/QCoroFuture>

namespace tollix {

namespace {

const QString voiceNoteFileName = QStringLiteral("voice-note.m4a");
const QString dictationFileName = QStringLiteral("dictation.m4a");
constexpr double dictationPollInterval = 0.12;

bool isRecording(VoiceNoteEngine &recorder)
{
    return recorder.state().status == VoiceNoteEngine::Status::recording;
}

} // namespace

VoiceNoteController::VoiceNoteController(CaptureLibrary &library, const BugListController &bugList,
                                         AppSettings &settings, SpeechEngines *speech,
                                         platform::TimerSource &timers, ToastSink *toasts,
                                         QObject *parent)
    : QObject(parent), m_library(library), m_bugList(bugList), m_settings(settings),
      m_speech(speech), m_timers(timers), m_toasts(toasts)
{}

VoiceNoteController::~VoiceNoteController() = default;

void VoiceNoteController::setVoiceNoteBugID(const std::optional<QUuid> &value)
{
    if (m_voiceNoteBugID == value)
        return;
    m_voiceNoteBugID = value;
    emit voiceNoteBugIDChanged();
}

void VoiceNoteController::showToast(const Toast &toast)
{
    if (m_toasts)
        m_toasts->show(toast);
}

// --- Voice notes

std::optional<QUuid> VoiceNoteController::defaultVoiceNoteBugID() const
{
    return m_lastMarkedBugID ? m_lastMarkedBugID : m_bugList.selectedBugID();
}

bool VoiceNoteController::isRecordingVoiceNote() const
{
    return m_speech && isRecording(m_speech->voiceRecorder());
}

void VoiceNoteController::toggleVoiceNote(const std::optional<QUuid> &id)
{
    if (!m_speech)
        return;
    if (isRecordingVoiceNote()) {
        transcribeVoiceNote();
        return;
    }
    const std::optional<QUuid> target = id ? id : defaultVoiceNoteBugID();
    const std::optional<BugCapture> capture = target ? m_library.bug(*target) : std::nullopt;
    const std::optional<Session> owner =
        capture ? m_library.session(capture->sessionID) : std::nullopt;
    const std::optional<QString> folder =
        owner ? m_library.store().bugFolderPath(*capture, *owner) : std::nullopt;
    if (!owner || !folder) {
        showToast(Toasts(m_settings.toastPosition())
                      .refusal(QStringLiteral("No bug to attach the note to"), std::nullopt,
                               QStringLiteral("mic.slash")));
        return;
    }
    setVoiceNoteBugID(capture->id);
    try {
        m_library.store().bugFolder(*capture, *owner);
    } catch (const LibraryError &) {
        // The recorder's start reports the file it cannot create.
    }

    QPointer<VoiceNoteController> controller(this);
    m_speech->voiceRecorder().setLimitReachedHandler(
        [controller](const VoiceNoteEngine::Note &note) {
            if (!controller)
                return;
            // The recorder ended the note at its time limit; it still
            // belongs to the capture it was started for.
            const std::optional<QUuid> owner = controller->m_voiceNoteBugID
                                                   ? controller->m_voiceNoteBugID
                                                   : controller->m_voiceNoteFinishingID;
            if (!owner)
                return;
            controller->setVoiceNoteBugID(std::nullopt);
            controller->attachVoiceNote(*owner, note.path, note.transcript);
        });
    runVoiceNoteStart(controller, *folder + QLatin1Char('/') + voiceNoteFileName, *capture);
}

QCoro::Task<void> VoiceNoteController::runVoiceNoteStart(QPointer<VoiceNoteController> controller,
                                                         QString path, BugCapture capture)
{
    VoiceNoteEngine &recorder = controller->m_speech->voiceRecorder();
    co_await recorder.start(path, std::nullopt);
    if (!controller)
        co_return;
    const VoiceNoteEngine::State state = recorder.state();
    const Toasts toasts(controller->m_settings.toastPosition());
    if (state.status == VoiceNoteEngine::Status::failed) {
        // Linux has no settings page to open for the microphone or speech:
        // the message says what to check, and no button is offered.
        controller->showToast(toasts.failure(QStringLiteral("Voice note failed"), state.reason, 3.0,
                                             QStringLiteral("mic.slash")));
        controller->setVoiceNoteBugID(std::nullopt);
        co_return;
    }
    if (state.status != VoiceNoteEngine::Status::recording)
        co_return;
    controller->showToast(
        toasts.notice(QStringLiteral("Recording voice note for ") + capture.displayTitle(),
                      QStringLiteral("Invoke again (or click Stop) to finish"),
                      QStringLiteral("mic.fill"), systemRed(), 2.0));
}

QCoro::Task<void> VoiceNoteController::transcribeVoiceNote()
{
    if (!m_speech)
        co_return;
    VoiceNoteEngine &recorder = m_speech->voiceRecorder();
    if (!m_voiceNoteBugID) {
        recorder.cancel();
        co_return;
    }
    // Cleared before the wait, so a toggle meanwhile starts a new note.
    const QUuid id = *m_voiceNoteBugID;
    setVoiceNoteBugID(std::nullopt);
    m_voiceNoteFinishingID = id;
    QPointer<VoiceNoteController> self(this);
    const std::optional<VoiceNoteEngine::Note> note = co_await recorder.stop();
    if (!self)
        co_return;
    if (m_voiceNoteFinishingID == id)
        m_voiceNoteFinishingID.reset();
    if (note)
        attachVoiceNote(id, note->path, note->transcript);
}

void VoiceNoteController::attachVoiceNote(const QUuid &id, const QString &path,
                                          const QString &transcript)
{
    std::optional<BugCapture> capture = m_library.bug(id);
    if (!capture)
        return;
    capture->voiceNoteFileName = QFileInfo(path).fileName();
    if (!transcript.isEmpty())
        capture->voiceTranscript = transcript;
    m_library.updateBug(*capture);

    showToast(Toasts(m_settings.toastPosition())
                  .confirmation(QStringLiteral("Voice note saved"),
                                transcript.isEmpty()
                                    ? QStringLiteral("No speech recognized – audio kept")
                                    : QStringLiteral("“") + leadingCharacters(transcript, 60) +
                                          QStringLiteral("…”")));
}

// --- Dictation

void VoiceNoteController::startDictation(DictationTarget &target)
{
    if (target.isDictating() || !m_speech)
        return;
    VoiceNoteEngine &recorder = m_speech->voiceRecorder();
    if (isRecording(recorder))
        return;
    const std::optional<BugCapture> capture = m_library.bug(target.dictationBugID());
    const std::optional<Session> owner =
        capture ? m_library.session(capture->sessionID) : std::nullopt;
    const std::optional<QString> folder =
        owner ? m_library.store().bugFolderPath(*capture, *owner) : std::nullopt;
    if (!folder) {
        failDictation(target, QStringLiteral("The capture's folder is missing."));
        return;
    }
    try {
        m_library.store().bugFolder(*capture, *owner);
    } catch (const LibraryError &) {
        // The recorder's start reports the file it cannot create.
    }
    target.setIsDictating(true);
    target.setDictationText(QString());

    QPointer<VoiceNoteController> controller(this);
    QPointer<DictationTarget> weakTarget(&target);
    recorder.setLimitReachedHandler([controller, weakTarget](const VoiceNoteEngine::Note &note) {
        // The recorder ended the dictation at its time limit: what it heard
        // still goes into the note, its audio does not stay.
        static_cast<void>(platform::FolderDescriptor::removePath(note.path));
        if (!controller || !weakTarget)
            return;
        weakTarget->setIsDictating(false);
        weakTarget->appendHeardText(note.transcript);
        weakTarget->setDictationText(QString());
    });
    runDictation(controller, weakTarget, *folder + QLatin1Char('/') + dictationFileName);
}

void VoiceNoteController::stopDictation(DictationTarget &target)
{
    if (!target.isDictating()) {
        if (target.sendWhenDictationEnds() && target.onDictationSend())
            target.onDictationSend()();
        return;
    }
    target.setIsDictating(false);
    finishDictation(QPointer<VoiceNoteController>(this), QPointer<DictationTarget>(&target));
}

void VoiceNoteController::failDictation(DictationTarget &target, const QString &reason)
{
    target.setIsDictating(false);
    target.setSendWhenDictationEnds(false);
    // Linux has no settings page for the microphone or speech: the message
    // says what to check, and no button is offered.
    showToast(
        Toasts(m_settings.toastPosition())
            .failure(QStringLiteral("Dictation failed"), reason, 3.0, QStringLiteral("mic.slash")));
}

QCoro::Task<void> VoiceNoteController::runDictation(QPointer<VoiceNoteController> controller,
                                                    QPointer<DictationTarget> target, QString path)
{
    if (!controller || !target)
        co_return;
    VoiceNoteEngine &recorder = controller->m_speech->voiceRecorder();
    const std::optional<QString> device = target->microphoneUID();
    co_await recorder.start(path, device);
    if (!controller)
        co_return;
    if (!target) {
        // The window closed while the recorder started: nobody takes the text.
        if (isRecording(recorder))
            recorder.cancel();
        co_return;
    }
    const VoiceNoteEngine::State started = recorder.state();
    if (started.status == VoiceNoteEngine::Status::failed) {
        controller->failDictation(*target, started.reason);
        co_return;
    }
    if (!target->isDictating()) {
        // Stopped while the recorder was starting.
        co_await finishDictation(controller, target);
        co_return;
    }
    while (true) {
        co_await controller->m_delays.delay(dictationPollInterval);
        if (!controller)
            co_return;
        if (!target) {
            if (isRecording(recorder))
                recorder.cancel();
            co_return;
        }
        if (!isRecording(recorder) || !target->isDictating())
            co_return;
        const QString live = recorder.liveTranscript();
        if (live != target->dictationText())
            target->setDictationText(live);
    }
}

QCoro::Task<void> VoiceNoteController::finishDictation(QPointer<VoiceNoteController> controller,
                                                       QPointer<DictationTarget> target)
{
    if (!controller || !target || !controller->m_speech)
        co_return;
    VoiceNoteEngine &recorder = controller->m_speech->voiceRecorder();
    const std::optional<VoiceNoteEngine::Note> note = co_await recorder.stop();
    if (note)
        static_cast<void>(platform::FolderDescriptor::removePath(note->path));
    if (!controller || !target)
        co_return;
    target->appendHeardText(note ? note->transcript : target->dictationText());
    target->setDictationText(QString());
    if (target->sendWhenDictationEnds() && target->onDictationSend())
        target->onDictationSend()();
}

} // namespace tollix
