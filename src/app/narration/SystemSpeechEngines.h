#pragma once

#include "app/narration/SpeechEngines.h"
#include "capture/SessionNarrator.h"
#include "capture/VoiceNoteRecorder.h"

#include <QMetaObject>

#include <memory>

namespace tollix {

// The application's narrator and voice-note recorder on the real microphone
// and recogniser; spoken input is refused with the reason when the
// microphone or the speech model is missing. The objects themselves stay
// reachable for the views that show their level and live text.
class SystemSpeechEngines final : public SpeechEngines
{
public:
    explicit SystemSpeechEngines(AudioServices services = defaultServices());
    ~SystemSpeechEngines() override;

    NarrationEngine &narrator() override;
    VoiceNoteEngine &voiceRecorder() override;
    void setNoSoundHandler(std::function<void(const QString &deviceName)> handler) override;

    SessionNarrator &sessionNarrator() { return m_narrator; }
    VoiceNoteRecorder &voiceNoteRecorder() { return m_recorder; }

    // The system's audio services with the microphone and speech-model check.
    static AudioServices defaultServices();

private:
    class Narration;
    class VoiceNotes;

    SessionNarrator m_narrator;
    VoiceNoteRecorder m_recorder;
    std::unique_ptr<Narration> m_narration;
    std::unique_ptr<VoiceNotes> m_voiceNotes;
    QMetaObject::Connection m_noSoundConnection;
};

} // namespace tollix
