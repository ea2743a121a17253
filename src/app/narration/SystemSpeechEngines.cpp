#include "app/narration/SystemSpeechEngines.h"

#include "input/PermissionKind.h"

namespace tollix {

class SystemSpeechEngines::Narration final : public NarrationEngine
{
public:
    explicit Narration(SessionNarrator &narrator) : m_narrator(narrator) {}

    void setHandlers(UtteranceHandler onUtterance, FatalErrorHandler onFatalError,
                     FrameRectProvider frameRect) override
    {
        m_narrator.onUtterance = std::move(onUtterance);
        m_narrator.onFatalError = std::move(onFatalError);
        m_narrator.frameRectProvider = std::move(frameRect);
    }
    void setInputDeviceUID(std::optional<QString> uid) override
    {
        m_narrator.inputDeviceUID = std::move(uid);
    }
    QCoro::Task<> start(QString audioPath) override { return m_narrator.start(audioPath); }
    void stop() override { m_narrator.stop(); }
    bool isRunning() const override { return m_narrator.isRunning(); }
    std::optional<QString> lastError() const override { return m_narrator.lastError(); }
    std::optional<double> firstSampleHost() const override { return m_narrator.sink().startHost(); }

private:
    SessionNarrator &m_narrator;
};

class SystemSpeechEngines::VoiceNotes final : public VoiceNoteEngine
{
public:
    explicit VoiceNotes(VoiceNoteRecorder &recorder) : m_recorder(recorder) {}
    ~VoiceNotes() override { QObject::disconnect(m_limitConnection); }

    State state() const override { return m_recorder.state(); }
    QCoro::Task<> start(QString path, std::optional<QString> deviceID) override
    {
        return m_recorder.start(path, deviceID);
    }
    QCoro::Task<std::optional<Note>> stop() override { return m_recorder.stop(); }
    void cancel() override { m_recorder.cancel(); }
    QString liveTranscript() const override { return m_recorder.liveTranscript(); }
    void setLimitReachedHandler(std::function<void(const Note &)> handler) override
    {
        QObject::disconnect(m_limitConnection);
        m_limitConnection =
            QObject::connect(&m_recorder, &VoiceNoteRecorder::limitReached, std::move(handler));
    }

private:
    VoiceNoteRecorder &m_recorder;
    QMetaObject::Connection m_limitConnection;
};

SystemSpeechEngines::SystemSpeechEngines(AudioServices services)
    : m_narrator(services), m_recorder(services),
      m_narration(std::make_unique<Narration>(m_narrator)),
      m_voiceNotes(std::make_unique<VoiceNotes>(m_recorder))
{}

SystemSpeechEngines::~SystemSpeechEngines()
{
    QObject::disconnect(m_noSoundConnection);
}

void SystemSpeechEngines::setNoSoundHandler(std::function<void(const QString &)> handler)
{
    m_narrator.onNoSound = handler;
    QObject::disconnect(m_noSoundConnection);
    m_noSoundConnection =
        QObject::connect(&m_recorder, &VoiceNoteRecorder::noSound, std::move(handler));
}

NarrationEngine &SystemSpeechEngines::narrator()
{
    return *m_narration;
}

VoiceNoteEngine &SystemSpeechEngines::voiceRecorder()
{
    return *m_voiceNotes;
}

AudioServices SystemSpeechEngines::defaultServices()
{
    AudioServices services = AudioServices::system();
    services.missingPermission = [] { return missingAudioPermission(); };
    return services;
}

} // namespace tollix
