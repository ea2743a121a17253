#pragma once

#include "capture/VoiceNoteRecorder.h"
#include "model/InputEvent.h"

#include <QCoro/QCoroTask>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace tollix {

// The session narrator as the model drives it: records the microphone into
// a narration file and hands over every recognised utterance. Main thread;
// its handlers are called there too.
class NarrationEngine
{
public:
    using UtteranceHandler = std::function<void(const InputEvent &)>;
    using FatalErrorHandler = std::function<void(const QString &message)>;
    // The recorded area in root-window coordinates, or none.
    using FrameRectProvider = std::function<std::optional<QRectF>()>;

    virtual ~NarrationEngine() = default;

    virtual void setHandlers(UtteranceHandler onUtterance, FatalErrorHandler onFatalError,
                             FrameRectProvider frameRect) = 0;
    // None or empty: the default microphone. Read at the next start.
    virtual void setInputDeviceUID(std::optional<QString> uid) = 0;
    // Starts narration into audioPath; a failure shows in lastError with
    // narration not running. A start while one runs or starts is refused.
    virtual QCoro::Task<> start(QString audioPath) = 0;
    // Hands over the pending utterance and stops; nothing when not running.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual std::optional<QString> lastError() const = 0;
    // Host-clock seconds of the first audio sample written by the last
    // run, or none when it wrote nothing.
    virtual std::optional<double> firstSampleHost() const = 0;
};

// The voice-note recorder as the model drives it. Main thread.
class VoiceNoteEngine
{
public:
    using Note = VoiceNoteRecorder::Note;
    using State = VoiceNoteRecorder::State;
    using Status = VoiceNoteRecorder::Status;

    virtual ~VoiceNoteEngine() = default;

    virtual State state() const = 0;
    // Records into path from the microphone deviceID (none: the default).
    // The outcome shows in state().
    virtual QCoro::Task<> start(QString path, std::optional<QString> deviceID) = 0;
    // Ends the note: its file and transcript, or none when nothing was
    // recorded.
    virtual QCoro::Task<std::optional<Note>> stop() = 0;
    // Ends the note and deletes its file.
    virtual void cancel() = 0;
    // What the recogniser has heard of the running note so far.
    virtual QString liveTranscript() const { return {}; }
    // Called with a note that the recorder ended itself at its time limit.
    virtual void setLimitReachedHandler(std::function<void(const Note &)> handler) = 0;
};

// What the model narrates and records voice notes with.
class SpeechEngines
{
public:
    virtual ~SpeechEngines() = default;

    virtual NarrationEngine &narrator() = 0;
    virtual VoiceNoteEngine &voiceRecorder() = 0;
    // Called with the microphone's name when narration, a voice note or
    // dictation has heard nothing from it since it started; they keep
    // listening.
    virtual void setNoSoundHandler(std::function<void(const QString &deviceName)> handler) = 0;
};

} // namespace tollix
