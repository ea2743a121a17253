#pragma once

#include "platform/speech/CepstralMean.h"

#include <QByteArray>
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

    // The "phrase /threshold/" lines of a keyword list; '#' starts a comment.
    static std::vector<Phrase> readList(const QByteArray &text);

    // Phrases with a word that has no pronunciation are left out. The search
    // starts from startingVoice, when given, instead of the model's own.
    PhraseSpotter(const QString &acousticModel, const std::vector<Phrase> &phrases,
                  const Pronunciation &pronunciation,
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

private:
    QStringList heardInSearch() const;

    ps_decoder_s *m_decoder = nullptr;
    bool m_inUtterance = false;
    // What the first pass over a searched-again utterance heard.
    QStringList m_heardBefore;
};

} // namespace tollix::platform
