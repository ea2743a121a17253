#include "support/NotedCaptures.h"
#include "ui/bugs/SearchIndex.h"
#include "ui/kit/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tollix;

namespace {

QList<SearchEntry> capturesNoted(const QStringList &notes)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("Boutique Élan");
    project.issueRepository = QStringLiteral("acme/shop");
    return SearchEntry::buildIndex(test::notedCaptures(notes), {project},
                                   [](const CaptureSummary &) { return QStringLiteral("Café"); });
}

QStringList wordsOf(const QString &query)
{
    return SearchEntry::fold(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Every entry scored in full, best first, ties by title in natural order,
// then in the index's order; nothing for a blank query.
QStringList rankedByTheScorer(const QList<SearchEntry> &entries, const QString &query, int limit)
{
    if (wordsOf(query).isEmpty())
        return {};
    struct Match
    {
        qint64 score;
        const SearchEntry *entry;
    };
    QList<Match> matches;
    for (const SearchEntry &entry : entries) {
        if (const auto points = SearchEntry::score(entry, wordsOf(query)))
            matches.append({*points, &entry});
    }
    const QCollator collator = naturalCollator();
    std::stable_sort(matches.begin(), matches.end(), [&collator](const Match &a, const Match &b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (const int order = collator.compare(a.entry->title, b.entry->title))
            return order < 0;
        return a.entry->title < b.entry->title;
    });
    QStringList ids;
    for (qsizetype i = 0; i < matches.size() && i < limit; ++i)
        ids.append(matches[i].entry->id);
    return ids;
}

QStringList idsOf(const QList<SearchEntry> &entries)
{
    QStringList ids;
    for (const SearchEntry &entry : entries)
        ids.append(entry.id);
    return ids;
}

} // namespace

// The cheap look at an entry's characters rules out only entries the full
// scorer would not find, and the index ranks exactly as scoring every entry
// would.
TEST(SearchPrefilter, NeverRulesOutAnEntryTheScorerFinds)
{
    QList<SearchEntry> entries = capturesNoted({
        "Checkout button stays grey",
        "CHECKOUT Button greyed out",
        "button on the checkout page",
        "Café crème missing from the menu",
        "Résumé upload fails",
        "Straße field rejects ß",
        "ﬁle picker ﬀ",
        "İstanbul office login",
        "日本語のボタンが灰色",
        "検索が遅い",
        "🐞 crash when 🎉 confetti shows",
        "हिंदी text cut",
        "தமிழ் label",
        "𠀀𠀁𠀂 rare characters",
        "Item #17",
        "Item #7",
        "c",
        "",
    });
    entries.append(SearchEntry::settingsEntries());
    const SearchIndex index(entries);

    const QStringList queries = {
        "c",
        "C",
        "é",
        "e",
        "checkout button",
        "button checkout",
        "CHECKOUT",
        "grey",
        "cafe",
        "CAFÉ crème",
        "resume",
        "RÉSUMÉ",
        "strasse",
        "ß",
        "file",
        "ﬁ",
        "ff",
        "istanbul",
        "İ",
        "日本",
        "本",
        "ボタン",
        "灰",
        "検索",
        "🐞",
        "crash 🎉",
        "हिंदी",
        "हि",
        "தமிழ்",
        "𠀀",
        "𠀁 rare",
        "17",
        "#7",
        "7",
        "acme/shop",
        "elan",
        "project",
        "browser",
        "x",
        "zz",
        "checkout zebra",
        "  b  ",
    };
    for (const QString &query : queries) {
        SCOPED_TRACE(query.toStdString());
        const QStringList words = wordsOf(query);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (SearchEntry::score(entries[i], words)) {
                EXPECT_TRUE(index.mayMatch(i, words)) << entries[i].title.toStdString();
            }
        }
        for (const int limit : {3, 20, 100})
            EXPECT_EQ(idsOf(*index.search(query, limit)), rankedByTheScorer(entries, query, limit));
    }
}

// An index built over an earlier one finds a changed entry by what it says
// now, and an unchanged one as before.
TEST(SearchPrefilter, FindsAChangedEntryByItsNewTextOnly)
{
    QList<SearchEntry> entries = capturesNoted({"Checkout button grey", "Login banner cut off"});
    const SearchIndex before(entries);
    ASSERT_EQ(before.search("grey", 20)->size(), 1);

    entries[0].title = QStringLiteral("Payment spinner never stops");
    entries[0].keywords = {QStringLiteral("Bug #1")};
    const SearchIndex after(entries, &before);
    EXPECT_TRUE(after.search("grey", 20)->isEmpty());
    EXPECT_TRUE(after.search("checkout", 20)->isEmpty());
    ASSERT_EQ(after.search("spinner", 20)->size(), 1);
    EXPECT_EQ(after.search("spinner", 20)->first().id, entries[0].id);
    EXPECT_EQ(idsOf(*after.search("banner", 20)), QStringList{entries[1].id});
}

// An index built over an earlier one, with a few entries changed, added or
// gone, ranks exactly as scoring every entry would: the entries taken over
// keep their place among the titles and the new ones find theirs.
TEST(SearchPrefilter, AnIndexBuiltOverAnEarlierOneRanksAsTheScorerDoes)
{
    QStringList notes;
    for (int n = 1; n <= 40; ++n)
        notes.append(QStringLiteral("%1 glitch %2").arg(n % 3 ? "Checkout" : "checkout").arg(n));
    QList<SearchEntry> entries = capturesNoted(notes);
    const SearchIndex before(entries);

    entries[3].title = QStringLiteral("Checkout glitch 100");
    entries[17].title = QStringLiteral("checkout glitch 2");
    entries.removeAt(25);
    entries.insert(10, capturesNoted({"Checkout glitch 7"}).first());
    entries.insert(0, capturesNoted({"Checkout glitch 0"}).first());
    entries.move(5, 30);
    const SearchIndex after(entries, &before);

    for (const QString query : {"glitch", "checkout", "checkout glitch 2", "7", "glitch 1"}) {
        SCOPED_TRACE(query.toStdString());
        for (const int limit : {5, 100})
            EXPECT_EQ(idsOf(*after.search(query, limit)), rankedByTheScorer(entries, query, limit));
    }
}
