#include "app/AppModel.h"

#include "app/SpeechEngines.h"
#include "app/Toast.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/TextCut.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QFileInfo>

namespace tollix {

namespace {

const QString voiceNoteFileName = QStringLiteral("voice-note.m4a");

} // namespace

bool AppModel::isRecordingVoiceNote() const
{
    return m_services.speech &&
           m_services.speech->voiceRecorder().state().status == VoiceNoteEngine::Status::recording;
}

void AppModel::toggleVoiceNote(const std::optional<QUuid> &id)
{
    if (!m_services.speech)
        return;
    if (isRecordingVoiceNote()) {
        transcribeVoiceNote();
        return;
    }
    const std::optional<QUuid> target = id                  ? id
                                        : m_lastMarkedBugID ? m_lastMarkedBugID
                                                            : m_selectedBugID;
    const std::optional<BugCapture> capture = target ? bug(*target) : std::nullopt;
    const std::optional<Session> owner = capture ? session(capture->sessionID) : std::nullopt;
    const std::optional<QString> folder = capture ? bugFolderURL(*capture) : std::nullopt;
    if (!owner || !folder) {
        Toast toast;
        toast.title = QStringLiteral("No bug to attach the note to");
        toast.symbol = QStringLiteral("mic.slash");
        toast.tint = systemOrange();
        toast.position = m_settings.toastPosition();
        toast.duration = 1.6;
        showToast(toast);
        return;
    }
    setVoiceNoteBugID(capture->id);
    try {
        m_store.bugFolder(*capture, *owner);
    } catch (const LibraryError &) {
        // The recorder's start reports the file it cannot create.
    }

    QPointer<AppModel> model(this);
    m_services.speech->voiceRecorder().setLimitReachedHandler(
        [model](const VoiceNoteEngine::Note &note) {
            if (!model)
                return;
            // The recorder ended the note at its time limit; it still
            // belongs to the capture it was started for.
            const std::optional<QUuid> owner =
                model->m_voiceNoteBugID ? model->m_voiceNoteBugID : model->m_voiceNoteFinishingID;
            if (!owner)
                return;
            model->setVoiceNoteBugID(std::nullopt);
            model->attachVoiceNote(*owner, note.path, note.transcript);
        });
    runVoiceNoteStart(model, *folder + QLatin1Char('/') + voiceNoteFileName, *capture);
}

QCoro::Task<void> AppModel::runVoiceNoteStart(QPointer<AppModel> model, QString path,
                                              BugCapture capture)
{
    VoiceNoteEngine &recorder = model->m_services.speech->voiceRecorder();
    co_await recorder.start(path, std::nullopt);
    if (!model)
        co_return;
    const VoiceNoteEngine::State state = recorder.state();
    Toast toast;
    toast.position = model->m_settings.toastPosition();
    toast.symbol = QStringLiteral("mic.slash");
    if (state.status == VoiceNoteEngine::Status::failed) {
        // Linux has no settings page to open for the microphone or speech:
        // the message says what to check, and no button is offered.
        toast.title = QStringLiteral("Voice note failed");
        toast.subtitle = state.reason;
        toast.tint = systemOrange();
        toast.duration = 3.0;
        model->showToast(toast);
        model->setVoiceNoteBugID(std::nullopt);
        co_return;
    }
    if (state.status != VoiceNoteEngine::Status::recording)
        co_return;
    toast.title = QStringLiteral("Recording voice note for ") + capture.displayTitle();
    toast.subtitle = QStringLiteral("Invoke again (or click Stop) to finish");
    toast.symbol = QStringLiteral("mic.fill");
    toast.tint = systemRed();
    toast.duration = 2.0;
    model->showToast(toast);
}

QCoro::Task<void> AppModel::transcribeVoiceNote()
{
    if (!m_services.speech)
        co_return;
    VoiceNoteEngine &recorder = m_services.speech->voiceRecorder();
    if (!m_voiceNoteBugID) {
        recorder.cancel();
        co_return;
    }
    // Cleared before the wait, so a toggle meanwhile starts a new note.
    const QUuid id = *m_voiceNoteBugID;
    setVoiceNoteBugID(std::nullopt);
    m_voiceNoteFinishingID = id;
    QPointer<AppModel> self(this);
    const std::optional<VoiceNoteEngine::Note> note = co_await recorder.stop();
    if (!self)
        co_return;
    if (m_voiceNoteFinishingID == id)
        m_voiceNoteFinishingID.reset();
    if (note)
        attachVoiceNote(id, note->path, note->transcript);
}

void AppModel::attachVoiceNote(const QUuid &id, const QString &path, const QString &transcript)
{
    std::optional<BugCapture> capture = bug(id);
    if (!capture)
        return;
    capture->voiceNoteFileName = QFileInfo(path).fileName();
    if (!transcript.isEmpty())
        capture->voiceTranscript = transcript;
    updateBug(*capture);

    Toast toast;
    toast.title = QStringLiteral("Voice note saved");
    toast.subtitle =
        transcript.isEmpty()
            ? QStringLiteral("No speech recognized – audio kept")
            : QStringLiteral("“") + leadingCharacters(transcript, 60) + QStringLiteral("…”");
    toast.symbol = QStringLiteral("checkmark.circle.fill");
    toast.tint = systemGreen();
    toast.position = m_settings.toastPosition();
    toast.duration = 1.6;
    showToast(toast);
}

} // namespace tollix
