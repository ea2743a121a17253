#pragma once

#include "ui/bugs/SearchEntry.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tollix {

// The search palette's entries ready to be searched as the user types: each
// entry's texts folded once, a signature of the characters in them that
// rules most entries out before they are scored, and the entries' order by
// title. Ranks exactly as SearchEntry::score and SearchEntry::search say.
// Never changes once built, so any thread may search it.
class SearchIndex
{
public:
    SearchIndex();
    // Folds the entries; an entry equal to one of previous takes its folded
    // texts from there rather than folding them again.
    explicit SearchIndex(QList<SearchEntry> entries, const SearchIndex *previous = nullptr);
    ~SearchIndex();

    SearchIndex(const SearchIndex &) = delete;
    SearchIndex &operator=(const SearchIndex &) = delete;

    const QList<SearchEntry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }

    // The best limit entries for a typed query, as SearchEntry::search.
    // stop is asked now and then; once it says yes the search ends without
    // results.
    std::optional<QList<SearchEntry>> search(const QString &query, int limit,
                                             const std::function<bool()> &stop = {}) const;
    // Whether the entry at index may hold every folded word: never false for
    // an entry that SearchEntry::score finds.
    bool mayMatch(qsizetype index, const QStringList &words) const;

private:
    // Which characters and pairs of neighbouring characters occur, hashed
    // into bits.
    using Signature = std::array<quint64, 4>;
    struct Folded
    {
        Folded(const SearchEntry &entry, const QCollator &collator);

        SearchEntry::FoldedText text;
        Signature signature;
        // Orders titles as the natural collator compares them, at a
        // fraction of the cost per comparison.
        QCollatorSortKey titleKey;
    };

    static Signature signatureOf(const QStringList &texts);
    static bool covers(const Signature &whole, const Signature &part);
    // The length penalty of the entry at index, counted the first time it
    // matches.
    qint64 lengthPenalty(qsizetype index) const;
    // sources: where each entry's folded texts were taken from in previous,
    // -1 for none.
    void rankTitles(const SearchIndex *previous, const std::vector<qsizetype> &sources);
    // The folded words of a query, or none for a blank one.
    static QStringList wordsOf(const QString &query);

    QList<SearchEntry> m_entries;
    std::vector<std::shared_ptr<const Folded>> m_folded;
    // Each entry's place in the order of titles, equal titles sharing one.
    std::vector<int> m_titleRank;
    // The entries in the order of their titles.
    std::vector<int> m_titleOrder;
    // Unknown (-1) until the entry first matches.
    std::unique_ptr<std::atomic<qint8>[]> m_penalty;
};

} // namespace tollix
