#include "app/narration/ModelNarrationHub.h"

#include "app/AppModel.h"
#include "app/AppWindows.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/narration/VoiceNoteController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "app/recording/RecordingEngines.h"
#include "storage/AppSettings.h"

namespace tollix {

RecordingState ModelNarrationHub::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

std::optional<Session> ModelNarrationHub::activeSession() const
{
    const std::optional<QUuid> &id = m_model.activeRecording().activeSessionID();
    return id ? m_model.library().session(*id) : std::nullopt;
}

std::optional<Session> ModelNarrationHub::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

void ModelNarrationHub::replaceSession(const Session &session)
{
    m_model.library().replaceSession(session);
}

std::optional<QRectF> ModelNarrationHub::recordedFrame() const
{
    const std::optional<AvailableContent> &content = m_model.activeRecording().availableContent();
    const std::optional<CaptureSource> &source = m_model.activeRecording().activeSource();
    if (!content || !source)
        return std::nullopt;
    const QRect frame = content->frameRect(*source);
    if (frame.isEmpty())
        return std::nullopt;
    return QRectF(frame);
}

void ModelNarrationHub::appendInputEvent(const InputEvent &event)
{
    if (m_model.m_services.input)
        m_model.m_services.input->append(event);
}

void ModelNarrationHub::markBug(const MarkRequest &request)
{
    m_model.marking().markBug(request);
}

bool ModelNarrationHub::isRecordingVoiceNote() const
{
    return m_model.voiceNotes().isRecordingVoiceNote();
}

void ModelNarrationHub::dictateInQuickCapture(const std::optional<QString> &deviceUID)
{
    AppWindows *windows = m_model.m_services.windows;
    QuickCaptureState *state = windows ? windows->openQuickCapture() : nullptr;
    if (!state)
        return;
    VoiceNoteController &voiceNotes = m_model.voiceNotes();
    if (!deviceUID) {
        if (state->isDictating())
            voiceNotes.stopDictation(*state);
        return;
    }
    m_model.settings().setDictationMicrophoneUID(*deviceUID);
    state->setMicrophoneUID(*deviceUID);
    if (!state->isDictating())
        voiceNotes.startDictation(*state);
}

void ModelNarrationHub::setLastError(const QString &message)
{
    m_model.recording().setLastError(message);
}

void ModelNarrationHub::reportProblem(const FixableProblem &problem, bool toastAllowed,
                                      double duration)
{
    m_model.fixableProblems().reportProblem(problem, toastAllowed, duration);
}

void ModelNarrationHub::clearProblem(FixableProblem::Key key)
{
    m_model.fixableProblems().clearProblem(key);
}

} // namespace tollix
