#include "platform/queue/SerialQueue.h"
#include "platform/speech/AutomaticGain.h"
#include "platform/speech/CepstralMean.h"
#include "platform/speech/LetterToSound.h"
#include "platform/speech/PhraseSpotter.h"
#include "platform/speech/SpeechRecognizer.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <pocketsphinx.h>
}

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace tollix::platform {

namespace {

// Debian's US English model, from the package pocketsphinx-en-us.
const QString modelFolder = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
constexpr int decoderRate = 16000;
// How often a long session keeps the voice it has learnt, beside its end.
constexpr qint64 voiceKeptEvery = 60'000;
// The search over the generic and bug-note language models together.
constexpr const char *mixedSearch = "bug-notes";
// The share of the user's words in the mix: each of a few words then
// weighs about as much as a common word wherever it comes (bench/speech).
constexpr float userWordsWeight = 0.03f;

// A word of the user's vocabulary as dictation hears it, and the spelling
// it first has in the terms.
struct VocabularyWord
{
    QString word;
    QString spelling;
};

// The words of the terms: split at anything but letters and apostrophes,
// in lower case, each once. A letter whose lower case is more than a letter
// ("İ") splits its word as dictation splits it; the piece keeps its lower
// case for a spelling.
std::vector<VocabularyWord> vocabularyWords(const QStringList &vocabulary)
{
    static const QRegularExpression separator(QStringLiteral("[^\\p{L}']+"));
    std::vector<VocabularyWord> words;
    QSet<QString> seen;
    for (const QString &term : vocabulary) {
        for (const QString &piece : term.split(separator, Qt::SkipEmptyParts)) {
            const QString lower = piece.toLower();
            for (const QString &word : lower.split(separator, Qt::SkipEmptyParts)) {
                if (seen.contains(word))
                    continue;
                seen.insert(word);
                words.push_back({word, word == lower ? piece : word});
            }
        }
    }
    return words;
}

// The sounds that dictation gives a word the dictionary lacks, and whether
// they rest on a guess from letters.
struct AddedSounds
{
    QByteArray phones;
    bool approximate = false;
};

struct SwrDeleter
{
    void operator()(SwrContext *context) const { swr_free(&context); }
};

struct TaskState
{
    quint64 serial = 0;
    SpeechTaskOptions options;
    SpeechRecognizer::Handler handler;
    std::atomic<bool> cancelled{false};

    // Queue only: the resampler for the buffers' format so far.
    std::unique_ptr<SwrContext, SwrDeleter> resampler;
    AudioFormat resamplerFormat;
    // Queue only: the level stage, when the recogniser has one.
    std::optional<AutomaticGain> gain;
    // Queue only: the text of utterances already ended, in continuous mode,
    // and the marking phrases heard in them.
    QString committed;
    QStringList committedPhrases;
    bool finished = false;

    void deliver(std::optional<SpeechResult> result, std::optional<QString> error)
    {
        if (!cancelled.load())
            handler(std::move(result), std::move(error));
    }
};

// One decoder on one worker thread, shared by the tasks of a recogniser; a
// new task takes it over from the previous one.
class Decoder
{
public:
    Decoder(SpeechRecognizerTuning tuning, QString voiceFile)
        : m_tuning(tuning), m_voiceFile(std::move(voiceFile))
    {}

    ~Decoder()
    {
        if (m_generic)
            ngram_model_free(m_generic);
        if (m_bugNotes)
            ngram_model_free(m_bugNotes);
        if (m_decoder)
            ps_free(m_decoder);
    }

    // Loads the model on first use; false when it cannot.
    bool ready()
    {
        if (m_decoder)
            return true;
        const QByteArray hmm = (modelFolder + QStringLiteral("en-us")).toUtf8();
        const QByteArray lm = (modelFolder + QStringLiteral("en-us.lm.bin")).toUtf8();
        const QByteArray dict = (modelFolder + QStringLiteral("cmudict-en-us.dict")).toUtf8();
        // The whole search gets more words right than one pruned pass for
        // about twice its CPU time (bench/speech; see SpeechRecognizerTuning).
        cmd_ln_t *config =
            m_tuning.fullSearch
                ? cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm",
                              lm.constData(), "-dict", dict.constData(), "-logfn", "/dev/null",
                              nullptr)
                : cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm",
                              lm.constData(), "-dict", dict.constData(), "-logfn", "/dev/null",
                              "-maxhmmpf", "3000", "-maxwpf", "5", "-fwdflat", "no", nullptr);
        if (!config)
            return false;
        m_decoder = ps_init(config);
        cmd_ln_free_r(config);
        if (const std::optional<CepstralMean> voice = keptVoice())
            voice->applyTo(m_decoder);
        else
            m_unlearntVoiceAudio.emplace();
        if (m_decoder && (m_tuning.bugNotesWeight > 0 || m_tuning.userWordsRaised))
            mixInBugNotes();
        return m_decoder != nullptr;
    }

    void begin(const std::shared_ptr<TaskState> &task)
    {
        endUtterance();
        m_task = task;
        addVocabulary(task->options.vocabulary);
        m_spotting = task->options.spotMarkingPhrases && spotterReady();
        startUtterance();
        m_wasInSpeech = false;
    }

    void process(const std::shared_ptr<TaskState> &task, const std::vector<int16_t> &samples)
    {
        if (task != m_task || task->finished || task->cancelled || !m_inUtterance)
            return;
        if (ps_process_raw(m_decoder, samples.data(), samples.size(), FALSE, FALSE) < 0) {
            task->deliver(std::nullopt, QStringLiteral("The speech decoder rejected the audio"));
            return;
        }
        if (m_spotting)
            m_spotter->process(samples);
        const bool inSpeech = ps_get_in_speech(m_decoder) != 0;
        keepUnlearntVoiceAudio(samples, m_wasInSpeech || inSpeech);
        m_heardSpeech = m_heardSpeech || inSpeech;
        if (m_wasInSpeech && !inSpeech) {
            utteranceEnded(task);
            return;
        }
        m_wasInSpeech = inSpeech;
        const QString hypothesis = currentHypothesis();
        const QStringList phrases = heardPhrases(*task);
        if (!hypothesis.isEmpty() && (hypothesis != m_lastHypothesis || phrases != m_lastPhrases)) {
            m_lastHypothesis = hypothesis;
            m_lastPhrases = phrases;
            task->deliver(result(*task, joined(task->committed, hypothesis), false), std::nullopt);
        }
    }

    void finish(const std::shared_ptr<TaskState> &task)
    {
        if (task != m_task || task->finished)
            return;
        const QString text = joined(task->committed, endUtterance());
        searchUnlearntVoiceAgain();
        keepVoice();
        task->finished = true;
        task->deliver(result(*task, text, true), std::nullopt);
    }

    // The words of the vocabulary whose sounds addVocabulary guesses, or
    // has guessed, from their letters, spelled as in the terms. Adds nothing
    // to the decoder: the words it would add go through the same steps in a
    // list of their own.
    QStringList approximateWords(const QStringList &vocabulary)
    {
        QStringList found;
        QHash<QString, AddedSounds> added;
        for (const VocabularyWord &word : vocabularyWords(vocabulary)) {
            if (pronunciation(word.word)) {
                if (m_approximate.contains(word.word))
                    found.append(word.spelling);
                continue;
            }
            if (m_vocabularyTried.contains(word.word))
                continue;
            const std::optional<AddedSounds> sounds = soundsFor(word.word, added);
            if (!sounds)
                continue;
            added.insert(word.word, *sounds);
            if (sounds->approximate)
                found.append(word.spelling);
        }
        return found;
    }

private:
    // Testers' words for what they see ("the dropdown is greyed out") are
    // rare in the generic model of news and books; the bug-note model that
    // the build makes from data/speech/bug-notes.txt is mixed into it. Left
    // out, with the generic model alone, when it cannot be read.
    void mixInBugNotes()
    {
        addBugNoteWords();
        m_bugNotes = m_tuning.bugNotesWeight > 0
                         ? readModel(QStringLiteral(":/speech/bug-notes.lm"))
                         : nullptr;
        // The decoder's own model is a set already, which does not nest: the
        // mix reads the generic model afresh and replaces the first search.
        const QByteArray genericPath = (modelFolder + QStringLiteral("en-us.lm.bin")).toUtf8();
        m_generic = ngram_model_read(ps_get_config(m_decoder), genericPath.constData(), NGRAM_AUTO,
                                     ps_get_logmath(m_decoder));
        const std::string first = firstSearch();
        if (useLanguageModels({}))
            ps_unset_search(m_decoder, first.c_str());
    }

    // The search the decoder was made with, its only one so far. Not asked of
    // ps_get_search, which leaves its iterator behind on every call.
    std::string firstSearch() const
    {
        ps_search_iter_t *search = ps_search_iter(m_decoder);
        if (!search)
            return {};
        std::string name = ps_search_iter_val(search);
        ps_search_iter_free(search);
        return name;
    }

    // Searches with the generic model, the bug notes' and, when there are
    // user words, a model that gives each of them a share of every guess.
    bool useLanguageModels(const QStringList &userWords)
    {
        if (!m_generic)
            return false;
        std::vector<ngram_model_t *> models{m_generic};
        std::vector<std::string> names{"generic"};
        std::vector<float32> weights{1.0f};
        auto add = [&](ngram_model_t *model, const char *name, float weight) {
            models.push_back(model);
            names.emplace_back(name);
            weights.front() -= weight;
            weights.push_back(weight);
        };
        if (m_bugNotes)
            add(m_bugNotes, "bug-notes", m_tuning.bugNotesWeight);
        ngram_model_t *user = userWords.isEmpty() ? nullptr : userWordModel(userWords);
        if (user)
            add(user, "user-words", userWordsWeight);
        std::vector<char *> namePointers;
        for (std::string &name : names)
            namePointers.push_back(name.data());
        ngram_model_t *mixed =
            ngram_model_set_init(ps_get_config(m_decoder), models.data(), namePointers.data(),
                                 weights.data(), int32(models.size()));
        if (user)
            ngram_model_free(user);
        if (!mixed)
            return false;
        const bool searching = ps_set_lm(m_decoder, mixedSearch, mixed) == 0 &&
                               ps_set_search(m_decoder, mixedSearch) == 0;
        ngram_model_free(mixed);
        return searching;
    }

    // A unigram model of the user's words, all alike.
    ngram_model_t *userWordModel(const QStringList &words)
    {
        const QString share = QString::number(std::log10(1.0 / double(words.size() + 1)), 'f', 6);
        QString arpa = QStringLiteral("\\data\\\nngram 1=%1\n\n\\1-grams:\n-99 <s>\n%2 </s>\n")
                           .arg(words.size() + 2)
                           .arg(share);
        for (const QString &word : words)
            arpa += share + QLatin1Char(' ') + word + QLatin1Char('\n');
        arpa += QStringLiteral("\n\\end\\\n");
        return readModelText(arpa.toUtf8());
    }

    // The words of the bug notes that the dictionary lacks.
    void addBugNoteWords()
    {
        QFile file(QStringLiteral(":/speech/bug-notes.dict"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            const qsizetype space = line.indexOf(' ');
            if (space > 0)
                ps_add_word(m_decoder, line.left(space).constData(),
                            line.mid(space + 1).constData(), FALSE);
        }
    }

    ngram_model_t *readModel(const QString &resourcePath)
    {
        QFile resource(resourcePath);
        return resource.open(QIODevice::ReadOnly) ? readModelText(resource.readAll()) : nullptr;
    }

    ngram_model_t *readModelText(const QByteArray &arpa)
    {
        // sphinxbase reads models from files only.
        QTemporaryFile file;
        if (!file.open() || file.write(arpa) != arpa.size() || !file.flush())
            return nullptr;
        const QByteArray path = QFile::encodeName(file.fileName());
        return ngram_model_read(ps_get_config(m_decoder), path.constData(), NGRAM_ARPA,
                                ps_get_logmath(m_decoder));
    }

    void utteranceEnded(const std::shared_ptr<TaskState> &task)
    {
        const QString hypothesis = endUtterance();
        searchUnlearntVoiceAgain();
        m_wasInSpeech = false;
        if (task->options.finalAtUtteranceEnd) {
            task->finished = true;
            task->deliver(result(*task, hypothesis, true), std::nullopt);
            return;
        }
        task->committed = joined(task->committed, hypothesis);
        task->committedPhrases = heardPhrases(*task);
        if (!m_voiceKept.isValid() || m_voiceKept.hasExpired(voiceKeptEvery))
            keepVoice();
        startUtterance();
    }

    void startUtterance()
    {
        if (m_unlearntVoiceAudio)
            m_unlearntVoiceAudio->clear();
        m_inUtterance = ps_start_utt(m_decoder) >= 0;
        if (m_spotting)
            m_spotter->startUtterance();
        m_lastHypothesis.clear();
        m_lastPhrases.clear();
    }

    QString endUtterance()
    {
        if (!m_inUtterance)
            return {};
        ps_end_utt(m_decoder);
        if (m_spotting)
            m_spotter->endUtterance();
        m_inUtterance = false;
        // The closing pass over an utterance finds no text at all when
        // pruning left no way through to its last frame, as when the audio
        // stops with the speaker still talking; the words heard up to then
        // stand instead.
        return currentHypothesis(m_lastHypothesis);
    }

    // A voice no session has kept is learnt only as its first utterance
    // goes by, so a phrase said first of all is searched for with the
    // model's average voice: that utterance's audio is kept and searched
    // again once it has ended. Before speech only a moment's lead-in is kept,
    // however long the silence; of speech, its first seconds, where a phrase
    // said first of all lies (by then the voice is learnt as it goes).
    void keepUnlearntVoiceAudio(const std::vector<int16_t> &samples, bool speechBegun)
    {
        if (!m_unlearntVoiceAudio || !m_spotting)
            return;
        std::vector<int16_t> &audio = *m_unlearntVoiceAudio;
        const size_t taken = std::min(samples.size(), unlearntVoiceAudioLimit - audio.size());
        audio.insert(audio.end(), samples.begin(), samples.begin() + qsizetype(taken));
        if (!speechBegun && audio.size() > speechLeadIn)
            audio.erase(audio.begin(), audio.end() - qsizetype(speechLeadIn));
    }

    void searchUnlearntVoiceAgain()
    {
        if (!m_unlearntVoiceAudio || !m_heardSpeech)
            return;
        if (m_spotting && !m_unlearntVoiceAudio->empty())
            m_spotter->searchAgain(*m_unlearntVoiceAudio);
        m_unlearntVoiceAudio.reset();
    }

    static std::vector<PhraseSpotter::Phrase> phraseList(const QString &path)
    {
        QFile list(path);
        return list.open(QIODevice::ReadOnly) ? PhraseSpotter::readList(list.readAll())
                                              : std::vector<PhraseSpotter::Phrase>();
    }

    // The marking phrases' search, set up for the first task that wants it.
    bool spotterReady()
    {
        if (!m_spotter) {
            std::vector<PhraseSpotter::Phrase> phrases =
                phraseList(QStringLiteral(":/speech/marking-phrases.kws"));
            if (m_tuning.markingThreshold)
                for (PhraseSpotter::Phrase &phrase : phrases)
                    phrase.threshold = *m_tuning.markingThreshold;
            const std::vector<PhraseSpotter::Phrase> rivals =
                m_tuning.markingPhraseRivals
                    ? phraseList(QStringLiteral(":/speech/marking-phrase-rivals.kws"))
                    : std::vector<PhraseSpotter::Phrase>();
            // It starts from the voice the dictation knows by now.
            m_spotter = std::make_unique<PhraseSpotter>(
                modelFolder + QStringLiteral("en-us"), phrases, rivals,
                [this](const QString &word) { return pronunciation(word); },
                CepstralMean::of(m_decoder));
        }
        return m_spotter->ready();
    }

    // The marking phrases heard in the task's audio so far.
    QStringList heardPhrases(const TaskState &task) const
    {
        QStringList phrases = task.committedPhrases;
        if (m_spotting)
            for (const QString &phrase : m_spotter->heard())
                if (!phrases.contains(phrase))
                    phrases.append(phrase);
        return phrases;
    }

    // The voice as the session's first words are to be heard, when an
    // earlier session kept it.
    std::optional<CepstralMean> keptVoice() const
    {
        return m_voiceFile.isEmpty() ? std::nullopt : CepstralMean::read(m_voiceFile);
    }

    // Keeps what the decoder learnt of the voice for the next session, once
    // it has heard speech; a failure only costs the next session's start.
    void keepVoice()
    {
        if (m_voiceFile.isEmpty() || !m_heardSpeech)
            return;
        m_heardSpeech = false;
        m_voiceKept.start();
        if (const std::optional<CepstralMean> voice = CepstralMean::of(m_decoder))
            voice->write(m_voiceFile);
    }

    QString currentHypothesis(const QString &whenNone = {}) const
    {
        int32 score = 0;
        const char *hypothesis = ps_get_hyp(m_decoder, &score);
        return hypothesis ? QString::fromUtf8(hypothesis).trimmed() : whenNone;
    }

    static QString joined(const QString &first, const QString &second)
    {
        if (first.isEmpty())
            return second;
        if (second.isEmpty())
            return first;
        return first + QLatin1Char(' ') + second;
    }

    std::optional<QByteArray> pronunciation(const QString &word)
    {
        const QByteArray text = word.toUtf8();
        char *phones = ps_lookup_word(m_decoder, text.constData());
        if (!phones)
            return std::nullopt;
        QByteArray result(phones);
        std::free(phones);
        return result;
    }

    // A term's words that the dictionary lacks are added when they are two
    // known words run together ("devtools") or else, when user words are
    // raised, with sounds guessed from their letters, marked approximate.
    // Raised words get a share of the language model of their own.
    void addVocabulary(const QStringList &vocabulary)
    {
        QStringList words;
        for (const VocabularyWord &word : vocabularyWords(vocabulary))
            if (knownOrAdded(word.word))
                words.append(word.word);
        if (!m_tuning.userWordsRaised || words == m_userWords)
            return;
        m_userWords = words;
        useLanguageModels(words);
    }

    bool knownOrAdded(const QString &word)
    {
        if (pronunciation(word))
            return true;
        if (m_vocabularyTried.contains(word))
            return false;
        m_vocabularyTried.insert(word);
        const std::optional<AddedSounds> sounds = soundsFor(word, {});
        // Added to the current search as well only when no new mix follows.
        const int update = m_tuning.userWordsRaised ? FALSE : TRUE;
        if (!sounds || ps_add_word(m_decoder, word.toUtf8().constData(), sounds->phones.constData(),
                                   update) < 0)
            return false;
        if (sounds->approximate)
            m_approximate.insert(word);
        return true;
    }

    // The sounds for a word the dictionary lacks: two known words run
    // together ("devtools"), approximate when one of them is, or else, when
    // user words are raised, sounds guessed from its letters; none when it
    // cannot be said. Words in added count as known.
    std::optional<AddedSounds> soundsFor(const QString &word,
                                         const QHash<QString, AddedSounds> &added)
    {
        auto known = [&](const QString &part) -> std::optional<AddedSounds> {
            if (const auto found = added.constFind(part); found != added.cend())
                return *found;
            if (const auto phones = pronunciation(part))
                return AddedSounds{*phones, m_approximate.contains(part)};
            return std::nullopt;
        };
        for (qsizetype cut = 2; cut + 2 <= word.size(); ++cut) {
            const auto head = known(word.left(cut));
            const auto tail = head ? known(word.mid(cut)) : std::nullopt;
            if (head && tail)
                return AddedSounds{head->phones + ' ' + tail->phones,
                                   head->approximate || tail->approximate};
        }
        if (!m_tuning.userWordsRaised)
            return std::nullopt;
        const QByteArray phones = pronunciationFromLetters(word).toUtf8();
        if (phones.isEmpty())
            return std::nullopt;
        return AddedSounds{phones, true};
    }

    SpeechResult result(const TaskState &task, const QString &text, bool isFinal) const
    {
        SpeechResult result{text, isFinal, {}, heardPhrases(task)};
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (m_approximate.contains(word) && !result.approximateWords.contains(word))
                result.approximateWords.append(word);
        return result;
    }

    const SpeechRecognizerTuning m_tuning;
    // Where the voice is kept between sessions; empty keeps it for the
    // recogniser's life only.
    const QString m_voiceFile;
    // Speech heard since the voice was last kept, and when that was.
    bool m_heardSpeech = false;
    QElapsedTimer m_voiceKept;
    ps_decoder_t *m_decoder = nullptr;
    ngram_model_t *m_generic = nullptr;
    ngram_model_t *m_bugNotes = nullptr;
    // The user's words that the search raises, and those of them whose
    // sounds were guessed from their letters.
    QStringList m_userWords;
    QSet<QString> m_approximate;
    std::shared_ptr<TaskState> m_task;
    bool m_inUtterance = false;
    bool m_wasInSpeech = false;
    QString m_lastHypothesis;
    QStringList m_lastPhrases;
    QSet<QString> m_vocabularyTried;
    // The marking phrases' keyword search, on the same audio when the task
    // listens for them.
    std::unique_ptr<PhraseSpotter> m_spotter;
    bool m_spotting = false;
    // The utterance's audio while the voice is still the model's own.
    std::optional<std::vector<int16_t>> m_unlearntVoiceAudio;
    static constexpr size_t unlearntVoiceAudioLimit = size_t(decoderRate) * 20;
    static constexpr size_t speechLeadIn = size_t(decoderRate);
};

// Mono 16-bit samples at the decoder's rate, through the level stage if any.
std::vector<int16_t> resampled(TaskState &task, AudioFormat format, const std::vector<float> &input)
{
    if (!task.resampler || !(task.resamplerFormat == format)) {
        SwrContext *context = nullptr;
        AVChannelLayout inLayout;
        AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_default(&inLayout, format.channels);
        const int status =
            swr_alloc_set_opts2(&context, &outLayout, AV_SAMPLE_FMT_FLT, decoderRate, &inLayout,
                                AV_SAMPLE_FMT_FLT, format.sampleRate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        if (status < 0 || swr_init(context) < 0) {
            swr_free(&context);
            return {};
        }
        task.resampler.reset(context);
        task.resamplerFormat = format;
    }
    const int frames = int(input.size() / size_t(format.channels));
    std::vector<float> mono(size_t(swr_get_out_samples(task.resampler.get(), frames)));
    auto *out = reinterpret_cast<uint8_t *>(mono.data());
    const auto *in = reinterpret_cast<const uint8_t *>(input.data());
    const int written = swr_convert(task.resampler.get(), &out, int(mono.size()), &in, frames);
    mono.resize(written > 0 ? size_t(written) : 0);
    if (task.gain)
        task.gain->apply(mono.data(), mono.size());
    std::vector<int16_t> output(mono.size());
    std::transform(mono.begin(), mono.end(), output.begin(), [](float sample) {
        return int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    });
    return output;
}

class PocketSphinxTask final : public SpeechRecognitionTask
{
public:
    PocketSphinxTask(std::shared_ptr<SerialQueue> queue, std::shared_ptr<Decoder> decoder,
                     std::shared_ptr<TaskState> state)
        : m_queue(std::move(queue)), m_decoder(std::move(decoder)), m_state(std::move(state))
    {}

    void append(const AudioBuffer &buffer) override
    {
        if (m_state->cancelled || buffer.frames == 0 || buffer.format.sampleRate <= 0 ||
            buffer.format.channels < 1)
            return;
        std::vector<float> copy(buffer.samples,
                                buffer.samples + buffer.frames * buffer.format.channels);
        m_queue->async(
            [decoder = m_decoder, state = m_state, format = buffer.format, copy = std::move(copy)] {
                const std::vector<int16_t> samples = resampled(*state, format, copy);
                if (!samples.empty())
                    decoder->process(state, samples);
            });
    }

    void endAudio() override
    {
        m_queue->async([decoder = m_decoder, state = m_state] { decoder->finish(state); });
    }

    void cancel() override { m_state->cancelled = true; }

private:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<Decoder> m_decoder;
    std::shared_ptr<TaskState> m_state;
};

class PocketSphinxRecognizer final : public SpeechRecognizer
{
public:
    PocketSphinxRecognizer(SpeechRecognizerTuning tuning, QString voiceFile)
        : m_queue(SerialQueue::shared(QStringLiteral("com.tollix.speech"))),
          m_decoder(std::make_shared<Decoder>(tuning, std::move(voiceFile))), m_tuning(tuning)
    {}

    ~PocketSphinxRecognizer() override
    {
        // The decoder goes with the queue's last job, on the queue's thread.
        m_queue->async([decoder = std::move(m_decoder)] {});
    }

    std::optional<QString> unavailableReason() const override
    {
        for (const char *name : {"en-us", "en-us.lm.bin", "cmudict-en-us.dict"})
            if (!QFileInfo::exists(modelFolder + QString::fromLatin1(name)))
                return QStringLiteral("The US English speech model is not installed. Install "
                                      "the package pocketsphinx-en-us.");
        return std::nullopt;
    }

    std::shared_ptr<SpeechRecognitionTask> startTask(SpeechTaskOptions options,
                                                     Handler handler) override
    {
        auto state = std::make_shared<TaskState>();
        state->serial = ++m_serial;
        state->options = std::move(options);
        state->handler = std::move(handler);
        if (m_tuning.levelStage)
            state->gain.emplace(decoderRate);
        m_queue->async([decoder = m_decoder, state] {
            if (!decoder->ready()) {
                state->finished = true;
                state->deliver(std::nullopt,
                               QStringLiteral("The speech model could not be loaded. Reinstall "
                                              "the package pocketsphinx-en-us."));
                return;
            }
            decoder->begin(state);
        });
        return std::make_shared<PocketSphinxTask>(m_queue, m_decoder, state);
    }

    void findApproximateWords(QStringList vocabulary, WordsHandler handler) override
    {
        m_queue->async([decoder = m_decoder, vocabulary = std::move(vocabulary),
                        handler = std::move(handler)] {
            handler(decoder->ready() ? decoder->approximateWords(vocabulary) : QStringList());
        });
    }

private:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<Decoder> m_decoder;
    const SpeechRecognizerTuning m_tuning;
    quint64 m_serial = 0;
};

} // namespace

std::shared_ptr<SpeechRecognizer> makeSystemSpeechRecognizer(SpeechRecognizerTuning tuning,
                                                             QString voiceFile)
{
    return std::make_shared<PocketSphinxRecognizer>(tuning, std::move(voiceFile));
}

} // namespace tollix::platform
