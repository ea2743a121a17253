#include "ui/bugs/SearchIndex.h"

#include "ui/kit/NaturalOrder.h"

#include <QCollatorSortKey>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace tollix {

namespace {

// How many entries are scored between two looks at whether to stop.
constexpr qsizetype stretch = 2048;

unsigned bitOf(quint32 value)
{
    return (value * 2654435761u) >> 24;
}

void setBit(std::array<quint64, 4> &bits, unsigned bit)
{
    bits[bit / 64] |= quint64(1) << (bit % 64);
}

// Every character, and every pair of neighbouring characters, of text.
void addCharacters(std::array<quint64, 4> &bits, const QString &text)
{
    char16_t before = 0;
    for (const QChar c : text) {
        setBit(bits, bitOf(c.unicode()));
        if (before)
            setBit(bits, bitOf((quint32(before) << 16 | c.unicode()) ^ 0x5bd1e995u));
        before = c.unicode();
    }
}

} // namespace

SearchIndex::Folded::Folded(const SearchEntry &entry, const QCollator &collator)
    : text(SearchEntry::foldedText(entry)),
      signature(signatureOf({text.title, text.subtitle, text.keywords})),
      titleKey(collator.sortKey(entry.title))
{}

SearchIndex::SearchIndex() = default;

SearchIndex::SearchIndex(QList<SearchEntry> entries, const SearchIndex *previous)
    : m_entries(std::move(entries)),
      m_penalty(std::make_unique<std::atomic<qint8>[]>(size_t(m_entries.size())))
{
    QHash<QString, qsizetype> before;
    if (previous) {
        before.reserve(previous->size());
        for (qsizetype i = 0; i < previous->size(); ++i)
            before.insert(previous->m_entries[i].id, i);
    }
    const QCollator collator = naturalCollator();
    m_folded.reserve(size_t(m_entries.size()));
    // Where each entry's folded texts come from in previous; -1 for folded
    // anew.
    std::vector<qsizetype> sources(size_t(m_entries.size()), -1);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const SearchEntry &entry = m_entries[i];
        m_penalty[size_t(i)].store(-1, std::memory_order_relaxed);
        const auto found = before.constFind(entry.id);
        // Only an unchanged entry keeps its folded texts: one whose title
        // or words changed is found by its new text alone.
        if (found != before.cend() && previous->m_entries[*found] == entry) {
            sources[size_t(i)] = *found;
            m_folded.push_back(previous->m_folded[size_t(*found)]);
            m_penalty[size_t(i)].store(
                previous->m_penalty[size_t(*found)].load(std::memory_order_relaxed),
                std::memory_order_relaxed);
        } else {
            m_folded.push_back(std::make_shared<const Folded>(entry, collator));
        }
    }
    rankTitles(previous, sources);
}

SearchIndex::~SearchIndex() = default;

void SearchIndex::rankTitles(const SearchIndex *previous, const std::vector<qsizetype> &sources)
{
    const auto before = [this](int a, int b) {
        if (const int o = m_folded[size_t(a)]->titleKey.compare(m_folded[size_t(b)]->titleKey))
            return o < 0;
        // Titles that differ only in case still come in one order.
        return m_entries[a].title < m_entries[b].title;
    };
    // Entries taken over from previous keep their order there; only those
    // folded anew are sorted, and the two merged.
    std::vector<int> taken(previous ? size_t(previous->size()) : 0, -1);
    std::vector<int> fresh;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (sources[i] >= 0 && taken[size_t(sources[i])] < 0)
            taken[size_t(sources[i])] = int(i);
        else
            fresh.push_back(int(i));
    }
    std::vector<int> &order = m_titleOrder;
    if (!previous || fresh.size() * 4 > sources.size()) {
        order.resize(sources.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), before);
    } else {
        std::vector<int> kept;
        kept.reserve(sources.size() - fresh.size());
        for (const int was : previous->m_titleOrder) {
            if (taken[size_t(was)] >= 0)
                kept.push_back(taken[size_t(was)]);
        }
        std::sort(fresh.begin(), fresh.end(), before);
        order.resize(sources.size());
        std::merge(kept.begin(), kept.end(), fresh.begin(), fresh.end(), order.begin(), before);
    }
    m_titleRank.assign(order.size(), 0);
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && before(order[i - 1], order[i]))
            ++rank;
        m_titleRank[size_t(order[i])] = rank;
    }
}

SearchIndex::Signature SearchIndex::signatureOf(const QStringList &texts)
{
    Signature bits{};
    for (const QString &text : texts)
        addCharacters(bits, text);
    return bits;
}

bool SearchIndex::covers(const Signature &whole, const Signature &part)
{
    for (size_t i = 0; i < whole.size(); ++i) {
        if ((whole[i] & part[i]) != part[i])
            return false;
    }
    return true;
}

QStringList SearchIndex::wordsOf(const QString &query)
{
    return SearchEntry::fold(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool SearchIndex::mayMatch(qsizetype index, const QStringList &words) const
{
    return covers(m_folded[size_t(index)]->signature, signatureOf(words));
}

qint64 SearchIndex::lengthPenalty(qsizetype index) const
{
    std::atomic<qint8> &known = m_penalty[size_t(index)];
    qint8 penalty = known.load(std::memory_order_relaxed);
    if (penalty < 0) {
        penalty = qint8(SearchEntry::lengthPenalty(m_folded[size_t(index)]->text.title));
        known.store(penalty, std::memory_order_relaxed);
    }
    return penalty;
}

std::optional<QList<SearchEntry>> SearchIndex::search(const QString &query, int limit,
                                                      const std::function<bool()> &stop) const
{
    const QStringList words = wordsOf(query);
    if (words.isEmpty() || limit <= 0)
        return QList<SearchEntry>();
    // Each word must occur somewhere in an entry, so the entry holds its
    // characters and their neighbours too.
    const Signature wanted = signatureOf(words);
    struct Match
    {
        qint64 score;
        int titleRank;
        qsizetype index;
    };
    std::vector<Match> matches;
    for (qsizetype i = 0; i < size(); ++i) {
        if (stop && i % stretch == 0 && stop())
            return std::nullopt;
        const Folded &folded = *m_folded[size_t(i)];
        if (!covers(folded.signature, wanted))
            continue;
        if (const auto points = SearchEntry::wordPoints(folded.text, words))
            matches.push_back({*points - lengthPenalty(i), m_titleRank[size_t(i)], i});
    }
    // Best first; equal scores by title in natural order, then in index
    // order.
    const auto better = [](const Match &a, const Match &b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.titleRank != b.titleRank)
            return a.titleRank < b.titleRank;
        return a.index < b.index;
    };
    const auto kept = matches.begin() + std::min<qsizetype>(limit, qsizetype(matches.size()));
    std::partial_sort(matches.begin(), kept, matches.end(), better);
    QList<SearchEntry> found;
    found.reserve(kept - matches.begin());
    for (auto match = matches.begin(); match != kept; ++match)
        found.append(m_entries[match->index]);
    return found;
}

} // namespace tollix
