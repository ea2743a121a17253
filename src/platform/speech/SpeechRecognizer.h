#pragma once

#include "platform/audio/AudioBuffer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tollix::platform {

struct SpeechResult
{
    // The best transcript of the task so far.
    QString text;
    // No later result of this task will change the text.
    bool isFinal = false;
};

// One recognition of a stream of audio. Results and errors arrive on a thread
// of the recogniser's own through the handler given at the start.
class SpeechRecognitionTask
{
public:
    virtual ~SpeechRecognitionTask() = default;

    // Any thread: the next piece of audio, in any format.
    virtual void append(const AudioBuffer &buffer) = 0;
    // No more audio comes; the final result follows.
    virtual void endAudio() = 0;
    // No more results are delivered.
    virtual void cancel() = 0;
};

struct SpeechTaskOptions
{
    // Terms that the recogniser should know; those it cannot pronounce are
    // left out.
    QStringList vocabulary;
    // Continuous narration: each spoken utterance ends in a final result.
    // Otherwise the text of every utterance so far is reported, and the final
    // result comes after endAudio.
    bool finalAtUtteranceEnd = true;
};

class SpeechRecognizer
{
public:
    using Handler =
        std::function<void(std::optional<SpeechResult> result, std::optional<QString> error)>;

    virtual ~SpeechRecognizer() = default;

    // Why recognition cannot run on this computer, or nothing when it can.
    virtual std::optional<QString> unavailableReason() const = 0;
    virtual std::shared_ptr<SpeechRecognitionTask> startTask(SpeechTaskOptions options,
                                                             Handler handler) = 0;
};

// Offline recognition of US English with pocketsphinx.
std::shared_ptr<SpeechRecognizer> makeSystemSpeechRecognizer();

} // namespace tollix::platform
