#include "platform/speech/PhraseSpotter.h"

extern "C" {
#include <pocketsphinx.h>
}

#include <QFile>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <limits>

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

namespace {

// How much likelier than a phrase a rival over some of the same sounds must
// be to outdo it. Where the rival's words are said, it nearly always is;
// where the phrase is said, even a little off, a rival seldom comes near.
constexpr double rivalLikelierBy = 1e13;
// The search keeps its scores as logs shifted down by this many bits, as it
// does the phrases' thresholds.
constexpr int searchScoreShift = 10;

} // namespace

PhraseSpotter::PhraseSpotter(const QString &acousticModel, const std::vector<Phrase> &phrases,
                             const std::vector<Phrase> &rivals, const Pronunciation &pronunciation,
                             const std::optional<CepstralMean> &startingVoice)
{
    // The search reads its words and phrases from files: a dictionary of just
    // the phrases' words loads at once, where the whole one takes a while.
    QTemporaryFile dictionary;
    QTemporaryFile keywords;
    if (!dictionary.open() || !keywords.open())
        return;
    QSet<QString> known;
    QSet<QString> listed;
    bool any = false;
    const auto add = [&](const Phrase &phrase) {
        if (listed.contains(phrase.text))
            return false;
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
            return false;
        known.unite(added);
        listed.insert(phrase.text);
        dictionary.write(entries);
        keywords.write(phrase.text.toUtf8() + " /" + QByteArray::number(phrase.threshold, 'g', 3) +
                       "/\n");
        return true;
    };
    for (const Phrase &phrase : phrases)
        any = add(phrase) || any;
    // A rival alone is nothing to listen for.
    if (!any)
        return;
    for (const Phrase &rival : rivals)
        if (add(rival))
            m_rivals.insert(rival.text);
    if (!dictionary.flush() || !keywords.flush())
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
    if (!m_decoder)
        return;
    m_rivalMargin = logmath_log(ps_get_logmath(m_decoder), rivalLikelierBy) >> searchScoreShift;
    if (startingVoice)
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

QStringList PhraseSpotter::phrasesAmong(const std::vector<Detection> &detections,
                                        const QSet<QString> &rivals, int rivalMargin,
                                        int searchedFrames)
{
    const auto outdone = [&](const Detection &phrase) {
        return std::any_of(detections.begin(), detections.end(), [&](const Detection &rival) {
            return rivals.contains(rival.text) && rival.start < phrase.end &&
                   rival.end > phrase.start && rival.score - phrase.score >= rivalMargin;
        });
    };
    QStringList phrases;
    for (const Detection &detection : detections) {
        if (rivals.contains(detection.text) || phrases.contains(detection.text) ||
            searchedFrames - detection.end < settleFrames || outdone(detection))
            continue;
        phrases.append(detection.text);
    }
    return phrases;
}

QStringList PhraseSpotter::heardInSearch() const
{
    if (!m_decoder)
        return {};
    std::vector<Detection> detections;
    // The iterator frees itself when it runs out.
    for (ps_seg_t *segment = ps_seg_iter(m_decoder); segment; segment = ps_seg_next(segment)) {
        Detection detection;
        // The search keeps the blank before a phrase's threshold.
        detection.text = QString::fromUtf8(ps_seg_word(segment)).trimmed();
        ps_seg_frames(segment, &detection.start, &detection.end);
        int32 acoustic = 0;
        int32 language = 0;
        int32 backoff = 0;
        detection.score = ps_seg_prob(segment, &acoustic, &language, &backoff);
        detections.push_back(detection);
    }
    const int searched =
        m_inUtterance ? ps_get_n_frames(m_decoder) : std::numeric_limits<int>::max();
    return phrasesAmong(detections, m_rivals, m_rivalMargin, searched);
}

} // namespace tollix::platform
