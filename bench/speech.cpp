// Offline speech recognition: how many words it gets right, what it costs,
// and what narration adds to a recording.
//
// Word errors: the bug notes of tests/data/speech/bench-sentences.txt, read
// by festival's and flite's voices and by espeak-ng (made on first use and
// kept in the user's cache folder, see tests/support/SpokenSentences), and
// the human recordings of pocketsphinx-testdata, go through the recogniser
// as 48 kHz float microphone buffers, at their own level and 30 dB quieter.
// For each voice and in all it prints the word error rate (word-level edit
// distance over reference words), the real-time factor (the process's CPU
// seconds per second of audio; the goal is under 0.25 on one core) and how
// many spoken marking phrases were caught and how many plain notes (and human
// recordings) set one off: in the text, by the keyword search beside the
// dictation, and by either, as narration takes them; and the same for what a
// tester says between notes ("let me click here"), with its own word error
// rate. With --first-words it prints the same again with each sentence that
// starts with a marking phrase said as a session's first words, to a new
// recogniser: starting from the model's own voice ("first:model"), and from
// the voice that the recogniser kept from the speaker's other sentences, as
// the next session starts from it ("first:kept"). With --corpus-notes the
// last column counts how many of the bug-note corpus's plain sentences, read
// by the same voices, set a phrase off: some ten times as many notes as the
// bench's own plain ones.
//
// Then, with about 40 seconds of espeak-ng speech:
//  - feeds them to the speech recogniser as fast as it takes them and waits
//    for the final text: the process's CPU seconds per second of audio (the
//    goal is under 0.3 on one core), the wall time and how many words came
//    back;
//  - feeds them through narration's own path (the tap sink writing the AAC
//    narration file while recognising), once as speech and once as the same
//    length of silence: the share of one core that narration adds to a
//    recording while the tester talks and while the tester is quiet.
//
//   ninja -C build bench_speech && build/bench/bench_speech
//     [--voices festival-slt,flite-slt,flite-rms,flite-awb,espeak-ng,human]
//     [--levels 0,-30] [--show] [--no-narration] [--stages ...] [--pruned]
//     [--bug-notes-weight 0.25] [--marking-threshold 1e-20] [--no-rivals]
//     [--first-words] [--corpus-notes]

#include "capture/AudioTapSink.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/speech/SpeechRecognizer.h"
#include "support/SpokenSentences.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::vector<float> speechSamples(const QString &folder, int rate)
{
    const QString text = QStringLiteral(
        "Now I open the settings window and click the save button. The save button is broken, "
        "nothing happens when I press it. The list of projects is too slow to scroll and the "
        "header text is hard to read. It would be nice to export the report as a file. ");
    const QString wav = folder + QStringLiteral("/speech.wav");
    const QString raw = folder + QStringLiteral("/speech.raw");
    if (QProcess::execute(QStringLiteral("espeak-ng"),
                          {QStringLiteral("-w"), wav, text.repeated(3)}) != 0 ||
        QProcess::execute(QStringLiteral("sox"),
                          {wav, QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
                           QStringLiteral("1"), QStringLiteral("-e"),
                           QStringLiteral("floating-point"), QStringLiteral("-b"),
                           QStringLiteral("32"), QStringLiteral("-t"), QStringLiteral("raw"),
                           raw}) != 0)
        return {};
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

using tollix::platform::AudioBuffer;
using tollix::platform::SpeechRecognizer;

constexpr int tapRate = 48000;
constexpr qsizetype tapFrames = 2048;

struct Outcome
{
    double cpu = 0;
    double wall = 0;
    QString text;
    QStringList phrases;
};

// Feeds samples as microphone buffers to deliver (a task or narration's tap
// sink), ends the audio and waits for the task's final text.
template<class Deliver>
Outcome feed(SpeechRecognizer &recognizer, const std::vector<float> &samples, Deliver deliver,
             const std::function<void()> &afterAudio = {}, const QStringList &vocabulary = {},
             bool spotMarkingPhrases = false)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    Outcome outcome;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    tollix::platform::SpeechTaskOptions options;
    options.finalAtUtteranceEnd = false;
    options.vocabulary = vocabulary;
    options.spotMarkingPhrases = spotMarkingPhrases;
    auto task = recognizer.startTask(
        options, [&](std::optional<tollix::platform::SpeechResult> result, std::optional<QString>) {
            if (!result || !result->isFinal)
                return;
            std::lock_guard lock(mutex);
            outcome.text = result->text;
            outcome.phrases = result->markingPhrases;
            done = true;
            finished.notify_all();
        });
    for (size_t offset = 0; offset < samples.size(); offset += size_t(tapFrames)) {
        const qsizetype frames = qsizetype(std::min<size_t>(tapFrames, samples.size() - offset));
        deliver(task, AudioBuffer{samples.data() + offset, frames, {tapRate, 1}});
    }
    if (afterAudio)
        afterAudio();
    task->endAudio();
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
    outcome.cpu = cpuSeconds() - cpuBefore;
    outcome.wall = double(wall.elapsed()) / 1000.0;
    return outcome;
}

Outcome recognition(SpeechRecognizer &recognizer, const std::vector<float> &samples,
                    const QStringList &vocabulary = {}, bool spotMarkingPhrases = false)
{
    return feed(
        recognizer, samples,
        [](const auto &task, const AudioBuffer &buffer) { task->append(buffer); }, {}, vocabulary,
        spotMarkingPhrases);
}

// The tap sink with the narration file and the recognition task listening
// for marking phrases, as a narrator runs them; the file is closed before the
// clock stops.
Outcome narration(SpeechRecognizer &recognizer, const std::vector<float> &samples,
                  const QString &path)
{
    tollix::AudioTapSink sink;
    sink.setFile(tollix::platform::openAacFile(path, {tapRate, 1}));
    return feed(
        recognizer, samples,
        [&sink](const auto &task, const AudioBuffer &buffer) {
            sink.setRequest(task);
            sink.append(buffer);
        },
        [&sink] {
            if (const auto file = sink.file())
                file->close();
            sink.reset();
        },
        {}, true);
}

// One utterance of the evaluation set.
struct Utterance
{
    QString voice;
    QString sound;
    QString transcript;
    // The spoken marking phrase it starts with, if any.
    QString phrase;
    // A plain note of the bug-note corpus: only whether it sets a phrase off
    // counts, since the language model learnt its words.
    bool corpusNote = false;
    // What a tester says between notes: only whether it sets a phrase off
    // counts.
    bool narration = false;
};

struct EvaluationSet
{
    std::vector<Utterance> utterances;
    QStringList vocabulary;
    QStringList phrases;
};

const QString humanVoice = QStringLiteral("human");

// The human recordings of pocketsphinx-testdata with their transcripts.
void addHumanRecordings(EvaluationSet &set)
{
    const std::vector<tollix::test::Recording> recordings = tollix::test::humanRecordings();
    if (recordings.empty())
        std::fprintf(stderr, "bench_speech: the human recordings are missing "
                             "(pocketsphinx-testdata)\n");
    for (const tollix::test::Recording &recording : recordings)
        set.utterances.push_back({humanVoice, recording.sound, recording.transcript, {}});
}

// The marking phrases found in a transcript.
QStringList phrasesIn(const QString &text, const QStringList &phrases)
{
    const QString words = tollix::test::comparedWords(text).join(QLatin1Char(' '));
    QStringList found;
    for (const QString &phrase : phrases) {
        const QString wanted = tollix::test::comparedWords(phrase).join(QLatin1Char(' '));
        if ((QLatin1Char(' ') + words + QLatin1Char(' '))
                .contains(QLatin1Char(' ') + wanted + QLatin1Char(' ')))
            found.append(phrase);
    }
    return found;
}

// The bug-note corpus's sentences that neither name a bug nor say a marking
// phrase.
QStringList corpusNotes(const QStringList &phrases)
{
    QStringList notes;
    QFile file(QStringLiteral(TOLLIX_SPEECH_DATA_DIR "/bug-notes.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "bench_speech: %s is missing\n", qPrintable(file.fileName()));
        return notes;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')) &&
            !tollix::test::comparedWords(line).contains(QStringLiteral("bug")) &&
            phrasesIn(line, phrases).isEmpty())
            notes.append(line);
    }
    return notes;
}

EvaluationSet evaluationSet(const QStringList &voices, bool withCorpusNotes)
{
    EvaluationSet set;
    QFile file(QStringLiteral(TOLLIX_BENCH_DATA_DIR "/speech/bench-sentences.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return set;
    QTextStream in(&file);
    struct Sentence
    {
        QString text;
        QString phrase;
        bool corpusNote = false;
        bool narration = false;
    };
    std::vector<Sentence> sentences;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QStringLiteral("vocabulary:"))) {
            set.vocabulary = line.mid(11).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else if (line.startsWith(QStringLiteral("narration:"))) {
            sentences.push_back({line.mid(10).trimmed(), {}, false, true});
        } else if (line.startsWith(QStringLiteral("intent:"))) {
            const QString phrase = line.mid(7).section(QLatin1Char('|'), 0, 0).trimmed();
            const QString rest = line.section(QLatin1Char('|'), 1).trimmed();
            sentences.push_back({phrase + QLatin1Char(' ') + rest, phrase});
            if (!set.phrases.contains(phrase))
                set.phrases.append(phrase);
        } else {
            sentences.push_back({line, {}});
        }
    }
    if (withCorpusNotes)
        for (const QString &note : corpusNotes(set.phrases))
            sentences.push_back({note, {}, true});
    const QString cache = tollix::test::speechCacheFolder();
    for (const auto voice : tollix::test::syntheticVoices()) {
        if (!voices.contains(tollix::test::voiceName(voice)))
            continue;
        for (const Sentence &sentence : sentences) {
            const auto sound = tollix::test::spokenSentence(voice, sentence.text, cache);
            if (!sound) {
                std::fprintf(stderr, "bench_speech: %s cannot speak; run scripts/setup\n",
                             qPrintable(tollix::test::voiceName(voice)));
                break;
            }
            set.utterances.push_back({tollix::test::voiceName(voice), *sound, sentence.text,
                                      sentence.phrase, sentence.corpusNote, sentence.narration});
        }
    }
    if (voices.contains(humanVoice))
        addHumanRecordings(set);
    return set;
}

struct Tally
{
    int errors = 0;
    int words = 0;
    double audio = 0;
    double cpu = 0;
    // Marking phrases said, and caught in the text, by the keyword search
    // and by either.
    int phrases = 0;
    int written = 0;
    int spotted = 0;
    int caught = 0;
    // Plain utterances, and those that set a phrase off the same ways.
    int plain = 0;
    int writtenFalse = 0;
    int spottedFalse = 0;
    int falseTriggers = 0;
    // What testers say between notes: its words and those got wrong, and
    // the lines that set a phrase off.
    int narrationWords = 0;
    int narrationErrors = 0;
    int narration = 0;
    int narrationWritten = 0;
    int narrationSpotted = 0;
    int narrationFalse = 0;
    // The corpus's plain notes, and those that set a phrase off.
    int corpusNotes = 0;
    int corpusFalse = 0;

    void add(const Tally &other)
    {
        errors += other.errors;
        words += other.words;
        audio += other.audio;
        cpu += other.cpu;
        phrases += other.phrases;
        written += other.written;
        spotted += other.spotted;
        caught += other.caught;
        plain += other.plain;
        writtenFalse += other.writtenFalse;
        spottedFalse += other.spottedFalse;
        falseTriggers += other.falseTriggers;
        narrationWords += other.narrationWords;
        narrationErrors += other.narrationErrors;
        narration += other.narration;
        narrationWritten += other.narrationWritten;
        narrationSpotted += other.narrationSpotted;
        narrationFalse += other.narrationFalse;
        corpusNotes += other.corpusNotes;
        corpusFalse += other.corpusFalse;
    }
};

void printRow(const char *stage, const QString &voice, double level, const Tally &tally)
{
    std::printf("%-13s %-13s %4.0f dB  %5d  %6.3f  %6.3f", stage, qPrintable(voice), level,
                tally.words, tally.words ? double(tally.errors) / tally.words : 0.0,
                tally.audio > 0 ? tally.cpu / tally.audio : 0.0);
    if (tally.phrases || tally.plain)
        std::printf("  %3d %3d %3d/%-3d %5.1f %%  %3d %3d %3d/%-3d", tally.written, tally.spotted,
                    tally.caught, tally.phrases,
                    tally.phrases ? 100.0 * tally.caught / tally.phrases : 0.0, tally.writtenFalse,
                    tally.spottedFalse, tally.falseTriggers, tally.plain);
    if (tally.narration)
        std::printf("  %3d %3d %3d/%-3d %6.3f", tally.narrationWritten, tally.narrationSpotted,
                    tally.narrationFalse, tally.narration,
                    tally.narrationWords ? double(tally.narrationErrors) / tally.narrationWords
                                         : 0.0);
    if (tally.corpusNotes)
        std::printf("  %4d/%-4d", tally.corpusFalse, tally.corpusNotes);
    std::printf("\n");
}

// A new recogniser, for a session's first words.
using NewRecognizer = std::function<std::shared_ptr<SpeechRecognizer>()>;

// With firstWords, each sentence that starts with a marking phrase goes to a
// new recogniser, as a session's first words, and the rest to recognizer.
void evaluate(SpeechRecognizer &recognizer, const EvaluationSet &set, double level, bool show,
              const char *stage, const NewRecognizer &firstWords = {})
{
    QMap<QString, Tally> voices;
    QStringList order;
    for (const Utterance &utterance : set.utterances) {
        const std::vector<float> samples =
            tollix::test::floatSamples(utterance.sound, tapRate, level);
        if (samples.empty())
            continue;
        const std::shared_ptr<SpeechRecognizer> fresh =
            firstWords && !utterance.phrase.isEmpty() ? firstWords() : nullptr;
        const Outcome outcome =
            recognition(fresh ? *fresh : recognizer, samples, set.vocabulary, true);
        Tally tally;
        const bool written = !phrasesIn(outcome.text, set.phrases).isEmpty();
        const bool spotted = !outcome.phrases.isEmpty();
        if (utterance.corpusNote) {
            tally.corpusNotes = 1;
            tally.corpusFalse = written || spotted ? 1 : 0;
            if (show && tally.corpusFalse)
                std::printf("  %s: heard [%s] in \"%s\" (corpus)\n", qPrintable(utterance.voice),
                            qPrintable(outcome.phrases.join(QStringLiteral(", "))),
                            qPrintable(utterance.transcript));
            voices[utterance.voice].add(tally);
            continue;
        }
        if (utterance.narration) {
            tally.narration = 1;
            tally.narrationWords = int(tollix::test::comparedWords(utterance.transcript).size());
            tally.narrationErrors = tollix::test::wordErrors(utterance.transcript, outcome.text);
            tally.narrationWritten = written ? 1 : 0;
            tally.narrationSpotted = spotted ? 1 : 0;
            tally.narrationFalse = written || spotted ? 1 : 0;
            if (show && tally.narrationFalse)
                std::printf("  %s: heard [%s] in \"%s\" -> \"%s\" (narration)\n",
                            qPrintable(utterance.voice),
                            qPrintable(outcome.phrases.join(QStringLiteral(", "))),
                            qPrintable(utterance.transcript), qPrintable(outcome.text));
            voices[utterance.voice].add(tally);
            continue;
        }
        tally.words = int(tollix::test::comparedWords(utterance.transcript).size());
        tally.errors = tollix::test::wordErrors(utterance.transcript, outcome.text);
        tally.audio = double(samples.size()) / tapRate;
        tally.cpu = outcome.cpu;
        if (utterance.phrase.isEmpty()) {
            tally.plain = 1;
            tally.writtenFalse = written ? 1 : 0;
            tally.spottedFalse = spotted ? 1 : 0;
            tally.falseTriggers = written || spotted ? 1 : 0;
        } else {
            tally.phrases = 1;
            tally.written = written ? 1 : 0;
            tally.spotted = spotted ? 1 : 0;
            tally.caught = written || spotted ? 1 : 0;
        }
        if (show && tally.errors > 0)
            std::printf("  %s: \"%s\" -> \"%s\"\n", qPrintable(utterance.voice),
                        qPrintable(utterance.transcript), qPrintable(outcome.text));
        if (show && (tally.phrases != tally.spotted || tally.spottedFalse))
            std::printf("  %s: heard [%s] in \"%s\"\n", qPrintable(utterance.voice),
                        qPrintable(outcome.phrases.join(QStringLiteral(", "))),
                        qPrintable(utterance.transcript));
        if (!order.contains(utterance.voice))
            order.append(utterance.voice);
        voices[utterance.voice].add(tally);
    }
    Tally all;
    for (const QString &voice : order) {
        printRow(stage, voice, level, voices[voice]);
        all.add(voices[voice]);
    }
    printRow(stage, QStringLiteral("all"), level, all);
}

// Each stage adds one thing to the one before; the last is what ships.
struct Stage
{
    const char *name;
    tollix::platform::SpeechRecognizerTuning tuning;
};

std::vector<Stage> stages(float bugNotesWeight, bool prunedOnly = false,
                          std::optional<double> markingThreshold = std::nullopt)
{
    tollix::platform::SpeechRecognizerTuning tuning;
    tuning.markingThreshold = markingThreshold;
    tuning.fullSearch = false;
    tuning.bugNotesWeight = 0;
    tuning.levelStage = false;
    tuning.userWordsRaised = false;
    std::vector<Stage> list{{"pruned", tuning}};
    tuning.fullSearch = !prunedOnly;
    list.push_back({"full-search", tuning});
    tuning.bugNotesWeight = bugNotesWeight;
    list.push_back({"bug-notes-lm", tuning});
    tuning.userWordsRaised = true;
    list.push_back({"user-words", tuning});
    tuning.levelStage = true;
    list.push_back({"level-stage", tuning});
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption voicesOption(
        QStringLiteral("voices"), QStringLiteral("The voices to evaluate."), QStringLiteral("list"),
        QStringLiteral("festival-slt,flite-slt,flite-rms,flite-awb,espeak-ng,human"));
    const QCommandLineOption levelsOption(QStringLiteral("levels"),
                                          QStringLiteral("The levels in dB to evaluate at."),
                                          QStringLiteral("list"), QStringLiteral("0,-30"));
    const QCommandLineOption showOption(QStringLiteral("show"),
                                        QStringLiteral("Print every wrong transcript."));
    const QCommandLineOption noNarrationOption(QStringLiteral("no-narration"),
                                               QStringLiteral("Skip narration's cost."));
    QStringList stageNames;
    for (const Stage &stage : stages(0))
        stageNames.append(QString::fromLatin1(stage.name));
    const QCommandLineOption stagesOption(
        QStringLiteral("stages"),
        QStringLiteral("The recogniser's stages to evaluate, from: ") +
            stageNames.join(QLatin1Char(',')),
        QStringLiteral("list"), stageNames.join(QLatin1Char(',')));
    const QCommandLineOption weightOption(
        QStringLiteral("bug-notes-weight"),
        QStringLiteral("The bug-note language model's share, instead of the shipped one."),
        QStringLiteral("weight"),
        QString::number(tollix::platform::SpeechRecognizerTuning{}.bugNotesWeight));
    const QCommandLineOption prunedOption(
        QStringLiteral("pruned"),
        QStringLiteral("Every stage with the pruned single-pass search."));
    const QCommandLineOption firstWordsOption(
        QStringLiteral("first-words"),
        QStringLiteral("Also each marking phrase as a session's first words: with the model's own "
                       "voice (model), and with the voice kept from the speaker's other sentences "
                       "(kept)."));
    const QCommandLineOption corpusNotesOption(
        QStringLiteral("corpus-notes"),
        QStringLiteral("Also the bug-note corpus's sentences that name no bug, read by the same "
                       "voices: how many set a marking phrase off (last column)."));
    const QCommandLineOption thresholdOption(
        QStringLiteral("marking-threshold"),
        QStringLiteral("One detection threshold for every marking phrase, instead of their own."),
        QStringLiteral("threshold"));
    const QCommandLineOption noRivalsOption(
        QStringLiteral("no-rivals"),
        QStringLiteral("Without the everyday words that keep a marking phrase from being heard "
                       "where they fit better."));
    parser.addOptions({voicesOption, levelsOption, stagesOption, weightOption, prunedOption,
                       thresholdOption, noRivalsOption, firstWordsOption, corpusNotesOption,
                       showOption, noNarrationOption});
    parser.addHelpOption();
    parser.process(app);

    auto recognizer = tollix::platform::makeSystemSpeechRecognizer();
    if (const auto reason = recognizer->unavailableReason()) {
        std::fprintf(stderr, "bench_speech: %s\n", qPrintable(*reason));
        return 1;
    }
    const EvaluationSet set = evaluationSet(parser.value(voicesOption).split(QLatin1Char(',')),
                                            parser.isSet(corpusNotesOption));
    const QStringList wanted = parser.value(stagesOption).split(QLatin1Char(','));
    std::printf(
        "stage         voice         level    words     WER     RTF  marking phrases caught "
        "      set off\n"
        "                                                         text kws either      "
        "     text kws either  narration   WER   corpus\n");
    const std::optional<double> markingThreshold =
        parser.isSet(thresholdOption) ? std::optional(parser.value(thresholdOption).toDouble())
                                      : std::nullopt;
    for (Stage stage : stages(parser.value(weightOption).toFloat(), parser.isSet(prunedOption),
                              markingThreshold)) {
        if (!wanted.contains(QString::fromLatin1(stage.name)))
            continue;
        stage.tuning.markingPhraseRivals = !parser.isSet(noRivalsOption);
        // The recogniser keeps the voice it learns, as the application's does.
        QTemporaryDir kept;
        const QString voiceFile = kept.filePath(QStringLiteral("voice"));
        auto staged = tollix::platform::makeSystemSpeechRecognizer(stage.tuning, voiceFile);
        recognition(*staged, std::vector<float>(size_t(tapRate) / 10, 0.0f));
        const bool show = parser.isSet(showOption);
        for (const QString &level : parser.value(levelsOption).split(QLatin1Char(','))) {
            evaluate(*staged, set, level.toDouble(), show, stage.name);
            if (!parser.isSet(firstWordsOption))
                continue;
            const auto fresh = [&stage](const QString &file) {
                return [&stage, file] {
                    return tollix::platform::makeSystemSpeechRecognizer(stage.tuning, file);
                };
            };
            evaluate(*staged, set, level.toDouble(), show, "first:model", fresh({}));
            evaluate(*staged, set, level.toDouble(), show, "first:kept", fresh(voiceFile));
        }
    }
    if (parser.isSet(noNarrationOption))
        return 0;

    // The model loads with the first task; narration pays that once per run
    // of the application, not per second of audio.
    QElapsedTimer loading;
    loading.start();
    recognition(*recognizer, std::vector<float>(size_t(tapRate) / 10, 0.0f));
    const double loadSeconds = double(loading.elapsed()) / 1000.0;
    std::printf("model loading    %.2f s wall\n", loadSeconds);

    QTemporaryDir dir;
    const std::vector<float> samples = speechSamples(dir.path(), tapRate);
    if (samples.empty()) {
        std::fprintf(stderr, "bench_speech: espeak-ng and sox are needed\n");
        return 1;
    }
    const double audioSeconds = double(samples.size()) / tapRate;

    const Outcome recognised = recognition(*recognizer, samples);
    std::printf("audio            %.1f s\n", audioSeconds);
    std::printf("recognition CPU  %.2f s (%.3f of real time; goal under 0.3)\n", recognised.cpu,
                recognised.cpu / audioSeconds);
    std::printf("wall time        %.2f s\n", recognised.wall);
    std::printf("words            %lld\n",
                static_cast<long long>(recognised.text.split(' ', Qt::SkipEmptyParts).size()));

    try {
        const Outcome talking =
            narration(*recognizer, samples, dir.filePath(QStringLiteral("talking.m4a")));
        const Outcome quiet = narration(*recognizer, std::vector<float>(samples.size(), 0.0f),
                                        dir.filePath(QStringLiteral("quiet.m4a")));
        std::printf("narration CPU    %.3f of one core while talking, %.3f while quiet "
                    "(recognition, resampling and the AAC file)\n",
                    talking.cpu / audioSeconds, quiet.cpu / audioSeconds);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_speech: the narration file failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
