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
    // The words of the text whose sounds were guessed from their spelling:
    // the user's terms that the dictionary lacks, heard less reliably.
    QStringList approximateWords = {};
    // The marking phrases ("this is a bug", ...) that the keyword search
    // heard in the audio of this text, when the task listens for them; they
    // are heard even where the text around them came out wrong.
    QStringList markingPhrases = {};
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
    // Terms that the recogniser should expect; their words are made likelier
    // and those the dictionary lacks are given a pronunciation.
    QStringList vocabulary;
    // Continuous narration: each spoken utterance ends in a final result.
    // Otherwise the text of every utterance so far is reported, and the final
    // result comes after endAudio.
    bool finalAtUtteranceEnd = true;
    // Listens for the marking phrases with a keyword search of their own on
    // the same audio, beside the dictation.
    bool spotMarkingPhrases = false;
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

    using WordsHandler = std::function<void(QStringList words)>;
    // The words of a vocabulary that the dictionary lacks and that dictation
    // would say from their letters, heard less reliably: each once, spelled
    // as it first comes in the terms, in their order. Loads the model first
    // when it must (slow); the answer arrives on a thread of the
    // recogniser's own, empty when the model cannot be loaded.
    virtual void findApproximateWords(QStringList vocabulary, WordsHandler handler) = 0;
};

// How the offline recogniser works; the defaults are what ships, the rest is
// there for bench/speech to weigh each stage.
struct SpeechRecognizerTuning
{
    // The decoder's whole search (first pass, flat pass and best path);
    // otherwise one pass pruned to 3000 states and 5 word exits a frame.
    // The pruned pass ships: on bench/speech with the bug-note model, on a
    // busy machine, the whole search cost 0.47 of real time on one core for
    // 0.162 of the words wrong, the pruned pass 0.25 for 0.184. Only the
    // pruned pass keeps narration near a quarter of a core, and the keyword
    // search for the marking phrases runs beside it.
    bool fullSearch = false;
    // The share of the bug-note language model (built from
    // data/speech/bug-notes.txt) mixed into the generic one; 0 leaves the
    // generic model alone.
    float bugNotesWeight = 0.25f;
    // The dictation vocabulary's words are made likelier, and those the
    // dictionary lacks are said from their letters; otherwise only words
    // made of two dictionary words are added, at no extra weight.
    bool userWordsRaised = true;
    // Automatic gain before the samples are rounded to 16 bits.
    bool levelStage = true;
    // One detection threshold for every marking phrase instead of each
    // phrase's own in data/speech/marking-phrases.kws (bench/speech tunes
    // them with it).
    std::optional<double> markingThreshold = std::nullopt;
    // A marking phrase is not heard where everyday words that sound like it
    // (data/speech/marking-phrase-rivals.kws) fit far better.
    bool markingPhraseRivals = true;
};

// Offline recognition of US English with pocketsphinx. What it learns of the
// speaker's voice and microphone is kept in voiceFile, when given, and the
// next session starts from it.
std::shared_ptr<SpeechRecognizer> makeSystemSpeechRecognizer(SpeechRecognizerTuning tuning = {},
                                                             QString voiceFile = {});

} // namespace tollix::platform
