#pragma once

#include "platform/speech/CepstralMean.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct ps_decoder_s;

namespace tollix::platform {

// Listens for a few fixed phrases in 16 kHz speech with a keyword search of
// its own, so that a phrase is heard even where the dictation beside it gets
// the words around it wrong. One thread at a time.
class PhraseSpotter
{
public:
    struct Phrase
    {
        QString text;
        // How much likelier than any other sounds the phrase must be.
        double threshold = 1e-20;
    };
    using Pronunciation = std::function<std::optional<QByteArray>(const QString &word)>;
    // A phrase or rival the search heard, from frame start to end, with how
    // much likelier it was than any other sounds (the log of that, in the
    // search's own units).
    struct Detection
    {
        QString text;
        int start = 0;
        int end = 0;
        int score = 0;
    };

    // The "phrase /threshold/" lines of a keyword list; '#' starts a comment.
    static std::vector<Phrase> readList(const QByteArray &text);

    // Rivals are everyday words that sound like a phrase ("click here" beside
    // "look here"): a phrase is not heard where one of them fits the same
    // sounds far better. Phrases and rivals with a word that has no
    // pronunciation are left out. The search starts from startingVoice, when
    // given, instead of the model's own.
    PhraseSpotter(const QString &acousticModel, const std::vector<Phrase> &phrases,
                  const std::vector<Phrase> &rivals, const Pronunciation &pronunciation,
                  const std::optional<CepstralMean> &startingVoice = std::nullopt);
    ~PhraseSpotter();
    PhraseSpotter(const PhraseSpotter &) = delete;
    PhraseSpotter &operator=(const PhraseSpotter &) = delete;

    // False when the search could not be set up.
    bool ready() const { return m_decoder != nullptr; }
    // Forgets what was heard and listens afresh.
    void startUtterance();
    void process(const std::vector<int16_t> &samples);
    // Finds the phrases still pending at the end of the audio.
    void endUtterance();
    // Searches an ended utterance's audio once more, now that the search
    // has learnt the voice from it, and adds what it hears then to what it
    // heard the first time. The voice it knows stays as the first pass left
    // it.
    void searchAgain(const std::vector<int16_t> &samples);
    // The phrases heard since the utterance started, each once, in the order
    // heard.
    QStringList heard() const;

    // The phrases among detections, each once in the order found, leaving
    // out a phrase that a rival over some of its frames outdoes by
    // rivalMargin, and one that ends less than settleFrames before
    // searchedFrames (the largest int once the audio has ended).
    static QStringList phrasesAmong(const std::vector<Detection> &detections,
                                    const QSet<QString> &rivals, int rivalMargin,
                                    int searchedFrames);
    // A phrase waits this long (a second) after its end before it is named,
    // since a rival that outdoes it may end that much later.
    static constexpr int settleFrames = 100;

private:
    QStringList heardInSearch() const;

    ps_decoder_s *m_decoder = nullptr;
    QSet<QString> m_rivals;
    // How much likelier a rival must be to outdo a phrase, in the search's
    // units.
    int m_rivalMargin = 0;
    bool m_inUtterance = false;
    // What the first pass over a searched-again utterance heard.
    QStringList m_heardBefore;
};

} // namespace tollix::platform
