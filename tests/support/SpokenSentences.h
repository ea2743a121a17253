#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tollix::test {

// A synthetic voice installed by scripts/setup.
enum class SyntheticVoice {
    festivalSlt,
    fliteSlt,
    fliteRms,
    fliteAwb,
    espeak,
};

QString voiceName(SyntheticVoice voice);
std::vector<SyntheticVoice> syntheticVoices();

// Where spoken sentences are kept between runs: outside the checkout, in the
// user's cache folder (never committed).
QString speechCacheFolder();

// A 16 kHz mono 16-bit WAV file of text read by voice, made on first use and
// kept in folder; nothing when the voice cannot be run.
std::optional<QString> spokenSentence(SyntheticVoice voice, const QString &text,
                                      const QString &folder);

// A recording of a person speaking, with what they said.
struct Recording
{
    QString sound;
    QString transcript;
};

// The human recordings of pocketsphinx-testdata, a novel read aloud and then
// playing cards, in the order of their transcripts; empty when the package
// is missing.
std::vector<Recording> humanRecordings();

// The mono samples of a sound file as floats at rate, scaled by gainDb;
// empty when sox cannot read it.
std::vector<float> floatSamples(const QString &soundFile, int rate, double gainDb = 0);

// The words of a transcript as they are compared: lower case, without
// punctuation other than apostrophes inside words.
QStringList comparedWords(const QString &text);

// The word-level edit distance (substitutions, insertions and deletions)
// between a reference transcript and a recognised one.
int wordErrors(const QString &reference, const QString &recognised);

} // namespace tollix::test
