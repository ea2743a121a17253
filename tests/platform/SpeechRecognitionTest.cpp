#include "platform/speech/CepstralMean.h"
#include "platform/speech/SpeechRecognizer.h"
#include "support/QtTextPrinting.h"
#include "support/SpokenSentences.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <span>
#include <thread>

namespace test = tollix::test;
using test::SyntheticVoice;
using tollix::platform::AudioBuffer;
using tollix::platform::SpeechResult;

namespace {

constexpr int micRate = 48000;
constexpr qsizetype micFrames = 2048;

const char *const sentences[] = {
    "the upload button is greyed out",
    "the dialog closes when I press enter",
    "I cannot scroll the list",
    "the page shows an error after I log in",
};

// The final result of samples fed as microphone buffers, or nothing.
std::optional<SpeechResult> recognisedResult(tollix::platform::SpeechRecognizer &recognizer,
                                             const std::vector<float> &samples,
                                             const QStringList &vocabulary = {},
                                             bool spotMarkingPhrases = false)
{
    std::mutex mutex;
    std::optional<SpeechResult> text;
    tollix::platform::SpeechTaskOptions options;
    options.finalAtUtteranceEnd = false;
    options.vocabulary = vocabulary;
    options.spotMarkingPhrases = spotMarkingPhrases;
    auto task = recognizer.startTask(
        options, [&](std::optional<SpeechResult> result, std::optional<QString>) {
            std::lock_guard lock(mutex);
            if (result && result->isFinal)
                text = result;
        });
    for (size_t offset = 0; offset < samples.size(); offset += size_t(micFrames)) {
        const auto frames = qsizetype(std::min<size_t>(micFrames, samples.size() - offset));
        task->append(AudioBuffer{samples.data() + offset, frames, {micRate, 1}});
    }
    task->endAudio();
    const bool finished = test::waitFor(
        [&] {
            std::lock_guard lock(mutex);
            return text.has_value();
        },
        std::chrono::seconds(60));
    std::lock_guard lock(mutex);
    return finished ? text : std::nullopt;
}

std::optional<QString> recognised(tollix::platform::SpeechRecognizer &recognizer,
                                  const std::vector<float> &samples)
{
    const auto result = recognisedResult(recognizer, samples);
    return result ? std::optional(result->text) : std::nullopt;
}

struct SpokenNote
{
    const char *sentence;
    // Whether it says a marking phrase.
    bool marked;
};

// Says the notes in flite's rms voice to one recogniser, in order, and
// expects a marking phrase heard in each marked note and in no other.
void expectPhrasesHeardWhereSaid(std::span<const SpokenNote> notes)
{
    auto recognizer = tollix::platform::makeSystemSpeechRecognizer();
    QTemporaryDir folder;
    for (const SpokenNote &note : notes) {
        SCOPED_TRACE(note.sentence);
        const auto sound = test::spokenSentence(SyntheticVoice::fliteRms,
                                                QString::fromLatin1(note.sentence), folder.path());
        ASSERT_TRUE(sound.has_value()) << "flite cannot speak; run scripts/setup";
        const auto result =
            recognisedResult(*recognizer, test::floatSamples(*sound, micRate), {}, true);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(!result->markingPhrases.isEmpty(), note.marked)
            << qPrintable(result->markingPhrases.join(QStringLiteral(", ")));
    }
}

struct Guesses
{
    std::mutex mutex;
    std::optional<QStringList> words;
    bool onCallersThread = false;
};

// The recogniser's answer to which words of vocabulary it guesses, or
// nothing; fails the test when the answer comes on the caller's thread.
std::optional<QStringList> approximateWords(tollix::platform::SpeechRecognizer &recognizer,
                                            const QStringList &vocabulary)
{
    auto guesses = std::make_shared<Guesses>();
    QThread *caller = QThread::currentThread();
    recognizer.findApproximateWords(vocabulary, [guesses, caller](QStringList words) {
        std::lock_guard lock(guesses->mutex);
        guesses->words = std::move(words);
        guesses->onCallersThread = QThread::currentThread() == caller;
    });
    test::waitFor(
        [&] {
            std::lock_guard lock(guesses->mutex);
            return guesses->words.has_value();
        },
        std::chrono::seconds(60));
    std::lock_guard lock(guesses->mutex);
    EXPECT_FALSE(guesses->onCallersThread);
    return guesses->words;
}

struct RecognitionCase
{
    SyntheticVoice voice;
    double levelDb;
};

class SpeechRecognition : public ::testing::TestWithParam<RecognitionCase>
{};

// A broken model, resampler, level stage or search setting gets several words
// of these short notes wrong (the generic model alone misses three to eleven
// of them); a working recogniser gets nearly all right.
TEST_P(SpeechRecognition, GetsMostWordsOfSpokenBugNotesRight)
{
    const RecognitionCase &c = GetParam();
    auto recognizer = tollix::platform::makeSystemSpeechRecognizer();
    ASSERT_FALSE(recognizer->unavailableReason().has_value());
    QTemporaryDir folder;
    int errors = 0;
    int words = 0;
    for (const char *sentence : sentences) {
        const QString text = QString::fromLatin1(sentence);
        const auto sound = test::spokenSentence(c.voice, text, folder.path());
        ASSERT_TRUE(sound.has_value())
            << qPrintable(test::voiceName(c.voice)) << " cannot speak; run scripts/setup";
        const auto heard = recognised(*recognizer, test::floatSamples(*sound, micRate, c.levelDb));
        ASSERT_TRUE(heard.has_value()) << sentence;
        errors += test::wordErrors(text, *heard);
        words += int(test::comparedWords(text).size());
        std::printf("%s: \"%s\" -> \"%s\"\n", qPrintable(test::voiceName(c.voice)), sentence,
                    qPrintable(*heard));
    }
    EXPECT_LE(double(errors) / words, 0.12) << errors << " wrong of " << words;
}

INSTANTIATE_TEST_SUITE_P(Voices, SpeechRecognition,
                         ::testing::Values(RecognitionCase{SyntheticVoice::festivalSlt, 0},
                                           RecognitionCase{SyntheticVoice::fliteRms, 0},
                                           RecognitionCase{SyntheticVoice::fliteSlt, -30}),
                         [](const auto &info) {
                             QString name =
                                 test::voiceName(info.param.voice) +
                                 (info.param.levelDb < 0 ? QStringLiteral("_quiet") : QString());
                             return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

// A made-up product name that no dictionary has: heard only once it is in
// the vocabulary, and then reported as approximate.
TEST(SpeechVocabulary, HearsAUserWordTheDictionaryLacksAndMarksItApproximate)
{
    auto recognizer = tollix::platform::makeSystemSpeechRecognizer();
    QTemporaryDir folder;
    const QString sentence = QStringLiteral("the blorvex panel is empty");
    const auto sound = test::spokenSentence(SyntheticVoice::fliteRms, sentence, folder.path());
    ASSERT_TRUE(sound.has_value());
    const std::vector<float> samples = test::floatSamples(*sound, micRate);

    const auto without = recognisedResult(*recognizer, samples);
    ASSERT_TRUE(without.has_value());
    EXPECT_FALSE(test::comparedWords(without->text).contains(QStringLiteral("blorvex")))
        << qPrintable(without->text);

    const auto with = recognisedResult(*recognizer, samples, {QStringLiteral("Blorvex")});
    ASSERT_TRUE(with.has_value());
    EXPECT_TRUE(test::comparedWords(with->text).contains(QStringLiteral("blorvex")))
        << qPrintable(with->text);
    EXPECT_EQ(with->approximateWords, QStringList{QStringLiteral("blorvex")});
}

// The words left to guesses from their spelling, split and compared as
// dictation does it, are the same before and after a dictation with them has
// added them to the decoder.
TEST(SpeechVocabulary, SaysWhichOfTheUsersWordsItGuessesFromTheirSpelling)
{
    struct Case
    {
        QStringList vocabulary;
        QStringList guessed;
    };
    const Case cases[] = {
        // Dictionary words, a word of the bug notes, two dictionary words run
        // together, and digits, which dictation leaves out.
        {{"the upload button", "dropdown", "devtools", "X11"}, {}},
        // A made-up word and a name, spelled as typed.
        {{"Blorvex", "Kubernetes cluster"}, {"Blorvex", "Kubernetes"}},
        // Case is folded (the first spelling stays), an apostrophe belongs to
        // its word (and one guessed word with a known one is a guess too),
        // other punctuation splits words.
        {{"Tollix, tollix", "TOLLIX's panel", "node.js"}, {"Tollix", "TOLLIX's", "js"}},
        // No letter that the guess could say.
        {{"日本"}, {}},
    };
    auto recognizer = tollix::platform::makeSystemSpeechRecognizer();
    QStringList everything;
    for (const Case &c : cases) {
        EXPECT_EQ(approximateWords(*recognizer, c.vocabulary), c.guessed)
            << qPrintable(c.vocabulary.join(QStringLiteral(" | ")));
        everything += c.vocabulary;
    }

    ASSERT_TRUE(recognisedResult(*recognizer, std::vector<float>(micRate / 2, 0.0f), everything)
                    .has_value());
    for (const Case &c : cases)
        EXPECT_EQ(approximateWords(*recognizer, c.vocabulary), c.guessed)
            << "after dictation: " << qPrintable(c.vocabulary.join(QStringLiteral(" | ")));
}

// The keyword search beside the dictation hears a marking phrase in a note
// that starts with one (which of them matters little: each marks the note),
// and none in the same note without it.
TEST(SpeechMarkingPhrases, AreHeardWhereSaidAndNowhereElse)
{
    // Plain notes first: the searches learn the voice's average spectrum
    // over their first utterances, and hear phrases less well before that.
    const SpokenNote notes[] = {
        {"the export button is disabled", false},
        {"the menu closes by itself", false},
        {"the chart is empty", false},
        {"this is a bug the export button is disabled", true},
        {"found a bug the menu closes by itself", true},
    };
    expectPhrasesHeardWhereSaid(notes);
}

// Plain notes whose sounds come near a phrase: "is missing" near "here's a
// bug", "this is not" near "this is a bug", "does not work" near "that's a
// bug". Looser thresholds set a phrase off in them.
TEST(SpeechMarkingPhrases, AreNotHeardInPlainNotesThatSoundLikeThem)
{
    const SpokenNote notes[] = {
        {"the export button is disabled", false},
        {"the menu closes by itself", false},
        {"the chart is empty", false},
        {"the previous button is missing", false},
        {"this is not working", false},
        {"the next button does not work", false},
    };
    expectPhrasesHeardWhereSaid(notes);
}

// What a tester says, with everyday words that sound like a phrase: "click
// here" like "look here", "note the" like "note this", "found the" like
// "found a bug", "the button" like "this is a bug". Without the search's
// rivals each of these sets a phrase off; the phrase itself, said after
// them, is still heard.
TEST(SpeechMarkingPhrases, AreNotHeardInEverydayWordsThatSoundLikeThem)
{
    const SpokenNote notes[] = {
        {"the export button is disabled", false},
        {"the menu closes by itself", false},
        {"the chart is empty", false},
        {"let me click here on the settings", false},
        {"so I open the menu and click here", false},
        {"I'll note the time it took", false},
        {"I found the export button", false},
        {"the button label is wrong", false},
        {"the button is in the wrong place", false},
        {"look here the icon is cut off", true},
    };
    expectPhrasesHeardWhereSaid(notes);
}

// What the searches learnt of a voice is kept, and a new recogniser starts
// from it: the first words of the next session are heard as well as the
// last session's, a marking phrase among them as it is said (without the
// kept voice, only once its utterance has ended). Silence teaches nothing
// and keeps nothing; a damaged file is passed over and replaced.
TEST(SpeechMarkingPhrases, TheFirstWordsOfASessionAreHeardWithTheVoiceKeptFromTheLast)
{
    QTemporaryDir folder;
    const QString voiceFile = folder.filePath(QStringLiteral("cache/tollix/speech/voice"));
    const auto spoken = [&folder](const char *sentence) {
        const auto sound = test::spokenSentence(SyntheticVoice::fliteRms,
                                                QString::fromLatin1(sentence), folder.path());
        EXPECT_TRUE(sound.has_value()) << "flite cannot speak; run scripts/setup";
        return sound ? test::floatSamples(*sound, micRate) : std::vector<float>();
    };
    {
        auto quiet = tollix::platform::makeSystemSpeechRecognizer({}, voiceFile);
        ASSERT_TRUE(recognisedResult(*quiet, std::vector<float>(size_t(micRate) * 2, 0.0f)));
    }
    EXPECT_FALSE(QFileInfo::exists(voiceFile));

    ASSERT_TRUE(QDir().mkpath(QFileInfo(voiceFile).absolutePath()));
    {
        QFile damaged(voiceFile);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("41.00,-5.29,not a number");
    }
    {
        auto lastSession = tollix::platform::makeSystemSpeechRecognizer({}, voiceFile);
        for (const char *note :
             {"the export button is disabled", "the menu closes by itself", "the chart is empty"})
            ASSERT_TRUE(recognisedResult(*lastSession, spoken(note), {}, true)) << note;
    }
    ASSERT_TRUE(tollix::platform::CepstralMean::read(voiceFile).has_value());

    const char *const marked = "this is a bug the export button is disabled";
    auto nextSession = tollix::platform::makeSystemSpeechRecognizer({}, voiceFile);
    const auto result = recognisedResult(*nextSession, spoken(marked), {}, true);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->markingPhrases.isEmpty()) << qPrintable(result->text);
    EXPECT_LE(test::wordErrors(QString::fromLatin1(marked), result->text), 2)
        << qPrintable(result->text);
}

// With no voice kept from an earlier session, a marking phrase said as the
// very first words is heard too: the utterance is searched again once the
// searches have learnt the voice from it, however long the silence before it.
TEST(SpeechMarkingPhrases, APhraseSaidFirstOfAllInTheFirstSessionIsHeard)
{
    QTemporaryDir folder;
    const char *const marked = "this is a bug the export button is disabled";
    const auto sound =
        test::spokenSentence(SyntheticVoice::fliteRms, QString::fromLatin1(marked), folder.path());
    ASSERT_TRUE(sound.has_value()) << "flite cannot speak; run scripts/setup";
    const std::vector<float> spoken = test::floatSamples(*sound, micRate);
    for (const int silentSeconds : {0, 25}) {
        SCOPED_TRACE(silentSeconds);
        std::vector<float> samples(size_t(micRate) * silentSeconds, 0.0f);
        samples.insert(samples.end(), spoken.begin(), spoken.end());
        auto firstSession = tollix::platform::makeSystemSpeechRecognizer(
            {}, folder.filePath(QStringLiteral("voice-%1").arg(silentSeconds)));
        const auto result = recognisedResult(*firstSession, samples, {}, true);
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->markingPhrases.isEmpty()) << qPrintable(result->text);
    }
}

// People reading a novel and then playing cards aloud, from
// pocketsphinx-testdata: no marking phrase in any of it, though after the
// novel the cards' "... of clubs seven of hearts" once came close enough to
// "mark this" to set it off.
TEST(SpeechMarkingPhrases, AreNotHeardInRecordedVoicesSayingOtherWords)
{
    const std::vector<test::Recording> recordings = test::humanRecordings();
    ASSERT_EQ(recordings.size(), 10u) << "pocketsphinx-testdata is missing; run scripts/setup";
    auto recognizer = tollix::platform::makeSystemSpeechRecognizer();
    for (const test::Recording &recording : recordings) {
        SCOPED_TRACE(qPrintable(recording.sound));
        const auto result =
            recognisedResult(*recognizer, test::floatSamples(recording.sound, micRate), {}, true);
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->markingPhrases.isEmpty())
            << qPrintable(result->markingPhrases.join(QStringLiteral(", "))) << " in \""
            << qPrintable(result->text) << '"';
    }
}

// The same people at their recordings' own level, to a new recogniser with
// no voice kept: every recording is written down. The first came back
// empty: the reader talks on to the end of the file, and the search's
// closing pass found no way through to its last frame. The room between
// words, raised to the level of speech by the level stage, cost eight words
// more of the 92.
TEST(RecordedVoices, AreWrittenDownFromANewRecognizersFirstWords)
{
    const std::vector<test::Recording> recordings = test::humanRecordings();
    ASSERT_EQ(recordings.size(), 10u) << "pocketsphinx-testdata is missing; run scripts/setup";
    auto recognizer = tollix::platform::makeSystemSpeechRecognizer();
    int errors = 0;
    int words = 0;
    for (const test::Recording &recording : recordings) {
        SCOPED_TRACE(qPrintable(recording.sound));
        const auto heard = recognised(*recognizer, test::floatSamples(recording.sound, micRate));
        ASSERT_TRUE(heard.has_value());
        EXPECT_FALSE(heard->isEmpty());
        errors += test::wordErrors(recording.transcript, *heard);
        words += int(test::comparedWords(recording.transcript).size());
        std::printf("\"%s\" -> \"%s\"\n", qPrintable(recording.transcript), qPrintable(*heard));
    }
    std::printf("%d wrong of %d\n", errors, words);
    EXPECT_LE(double(errors) / words, 0.45) << errors << " wrong of " << words;
}

// Test programs run side by side and may need the same sentence in the same
// voice while the cache does not hold it yet.
TEST(SpokenSentences, CallersSpeakingTheSameSentenceAtOnceAllGetIt)
{
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    const QString sentence = QStringLiteral("The save button does nothing after a refresh");
    std::vector<std::optional<QString>> spoken(4);
    std::vector<std::thread> callers;
    for (std::optional<QString> &result : spoken)
        callers.emplace_back([&] {
            result = test::spokenSentence(test::SyntheticVoice::espeak, sentence, cache.path());
        });
    for (std::thread &caller : callers)
        caller.join();
    for (const std::optional<QString> &result : spoken) {
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, spoken.front().value_or(QString()));
        EXPECT_GT(QFileInfo(*result).size(), 44);
    }
    // Nothing half made is left beside the finished file.
    EXPECT_EQ(QDir(cache.path() + QStringLiteral("/espeak-ng")).entryList(QDir::Files).size(), 1);
}

TEST(WordErrors, CountsSubstitutionsInsertionsAndDeletions)
{
    EXPECT_EQ(test::wordErrors(QStringLiteral("I cannot close the popup"),
                               QStringLiteral("i cannot close the popup")),
              0);
    EXPECT_EQ(test::wordErrors(QStringLiteral("I cannot close the popup"),
                               QStringLiteral("i cannot post the pope up")),
              3);
    EXPECT_EQ(test::wordErrors(QStringLiteral("the save button"), QString()), 3);
    EXPECT_EQ(test::wordErrors(QString(), QStringLiteral("um")), 1);
}

} // namespace
