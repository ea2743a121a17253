#include "platform/speech/PhraseSpotter.h"

extern "C" {
#include <pocketsphinx.h>
}

#include <QFile>
#include <QSet>
#include <QTemporaryFile>

namespace tollix::platform {

std::vector<PhraseSpotter::Phrase> PhraseSpotter::readList(const QByteArray &text)
{
    std::vector<Phrase> phrases;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype comment = line.indexOf('#');
        const QByteArray entry = (comment < 0 ? line : line.first(comment)).trimmed();
        const qsizetype open = entry.indexOf('/');
        if (entry.isEmpty() || open <= 0)
            continue;
        const QByteArray number = entry.mid(open + 1).chopped(entry.endsWith('/') ? 1 : 0);
        bool valid = false;
        const double threshold = number.toDouble(&valid);
        if (valid && threshold > 0)
            phrases.push_back({QString::fromUtf8(entry.left(open).simplified()), threshold});
    }
    return phrases;
}

PhraseSpotter::PhraseSpotter(const QString &acousticModel, const std::vector<Phrase> &phrases,
                             const Pronunciation &pronunciation,
                             const std::optional<CepstralMean> &startingVoice)
{
    // The search reads its words and phrases from files: a dictionary of just
    // the phrases' words loads at once, where the whole one takes a while.
    QTemporaryFile dictionary;
    QTemporaryFile keywords;
    if (!dictionary.open() || !keywords.open())
        return;
    QSet<QString> known;
    bool any = false;
    for (const Phrase &phrase : phrases) {
        const QStringList words = phrase.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QByteArray entries;
        QSet<QString> added;
        bool pronounced = !words.isEmpty();
        for (const QString &word : words) {
            if (known.contains(word) || added.contains(word))
                continue;
            const std::optional<QByteArray> phones = pronunciation(word);
            pronounced = pronounced && phones.has_value();
            if (!pronounced)
                break;
            entries += word.toUtf8() + ' ' + *phones + '\n';
            added.insert(word);
        }
        if (!pronounced)
            continue;
        known.unite(added);
        dictionary.write(entries);
        keywords.write(phrase.text.toUtf8() + " /" + QByteArray::number(phrase.threshold, 'g', 3) +
                       "/\n");
        any = true;
    }
    if (!any || !dictionary.flush() || !keywords.flush())
        return;
    const QByteArray hmm = QFile::encodeName(acousticModel);
    const QByteArray dict = QFile::encodeName(dictionary.fileName());
    const QByteArray kws = QFile::encodeName(keywords.fileName());
    cmd_ln_t *config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict", dict.constData(),
                    "-kws", kws.constData(), "-logfn", "/dev/null", nullptr);
    if (!config)
        return;
    m_decoder = ps_init(config);
    cmd_ln_free_r(config);
    if (m_decoder && startingVoice)
        startingVoice->applyTo(m_decoder);
}

PhraseSpotter::~PhraseSpotter()
{
    if (m_decoder)
        ps_free(m_decoder);
}

void PhraseSpotter::startUtterance()
{
    if (!m_decoder)
        return;
    m_heardBefore.clear();
    if (m_inUtterance)
        ps_end_utt(m_decoder);
    m_inUtterance = ps_start_utt(m_decoder) >= 0;
}

void PhraseSpotter::process(const std::vector<int16_t> &samples)
{
    if (m_inUtterance &&
        ps_process_raw(m_decoder, samples.data(), samples.size(), FALSE, FALSE) < 0)
        endUtterance();
}

void PhraseSpotter::endUtterance()
{
    if (!m_inUtterance)
        return;
    ps_end_utt(m_decoder);
    m_inUtterance = false;
}

void PhraseSpotter::searchAgain(const std::vector<int16_t> &samples)
{
    if (!m_decoder || m_inUtterance)
        return;
    const QStringList before = heard();
    // The same audio again would count twice in the voice.
    const CepstralMean::DecoderState voice(m_decoder);
    if (ps_start_utt(m_decoder) < 0)
        return;
    ps_process_raw(m_decoder, samples.data(), samples.size(), FALSE, FALSE);
    ps_end_utt(m_decoder);
    voice.restore();
    m_heardBefore = before;
}

QStringList PhraseSpotter::heard() const
{
    QStringList phrases = m_heardBefore;
    for (const QString &phrase : heardInSearch())
        if (!phrases.contains(phrase))
            phrases.append(phrase);
    return phrases;
}

QStringList PhraseSpotter::heardInSearch() const
{
    QStringList phrases;
    if (!m_decoder)
        return phrases;
    // The iterator frees itself when it runs out.
    for (ps_seg_t *segment = ps_seg_iter(m_decoder); segment; segment = ps_seg_next(segment)) {
        // The search keeps the blank before a phrase's threshold.
        const QString phrase = QString::fromUtf8(ps_seg_word(segment)).trimmed();
        if (!phrases.contains(phrase))
            phrases.append(phrase);
    }
    return phrases;
}

} // namespace tollix::platform
