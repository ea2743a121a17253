#include "ui/bugs/SearchEntry.h"
#include "windows/bugs/SearchEntryTitles.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

BugCapture capture(qint64 number, const QString &comment = {},
                   std::optional<QString> reportTitle = std::nullopt,
                   BugStatus status = BugStatus::analyzed())
{
    BugCapture bug;
    bug.id = QUuid::createUuid();
    bug.number = number;
    bug.comment = comment;
    bug.status = status;
    if (reportTitle) {
        BugReport report;
        report.title = *reportTitle;
        bug.report = report;
    }
    return bug;
}

qint64 scoreOf(const SearchEntry &entry, const QString &query)
{
    const auto points =
        SearchEntry::score(entry, SearchEntry::fold(query).split(' ', Qt::SkipEmptyParts));
    return points ? *points : -1000;
}

const SearchEntry &settingNamed(const QString &title)
{
    for (const SearchEntry &entry : SearchEntry::settingsEntries()) {
        if (entry.title == title)
            return entry;
    }
    throw std::runtime_error("no such setting");
}

} // namespace

TEST(SearchIndex, FoldsCaseAccentsAndPunctuation)
{
    const QList<std::pair<QString, QString>> cases = {
        {"Réglages", "reglages"},
        {"   Post-roll, after!", "post roll after"},
        {"#7", "7"},
        {"...", ""},
        {"ÉCOLE\tnº 2", "ecole nº 2"},
        {"日本語 テスト", "日本語 テスト"},
        // Full case folding: letters whose folded form is longer.
        {"İstanbul", "istanbul"},
        {"STRASSE Straße", "strasse strasse"},
        {"ﬁle ﬀ", "file ff"},
        // Marks stay with their letter; only diacritics are dropped.
        {"हिंदी", "हिंदी"},
        {"தமிழ் நாடு", "தமிழ நாடு"},
        {"1⃝ step", "1⃝ step"},
        // A mark with no letter before it joins no word.
        {QStringLiteral(u"- \u0BBFx"), "x"},
    };
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(SearchEntry::fold(text), folded) << text.toStdString();
}

TEST(SearchIndex, ScoresTitlesSubtitlesAndKeywordsWithALengthPenalty)
{
    EXPECT_EQ(scoreOf(settingNamed("Post-roll after marking"), "post-roll"), 158);
    EXPECT_EQ(scoreOf(settingNamed("Rolling buffer"), "Rolling"), 99);
    EXPECT_EQ(scoreOf(settingNamed("Analyze captures with"), "AI"), 28);
    EXPECT_EQ(scoreOf(settingNamed("Analyze captures automatically"), "AI"), 27);
    // One word found nowhere excludes the entry.
    EXPECT_EQ(scoreOf(settingNamed("Rolling buffer"), "buffer zzz"), -1000);
    // A word given twice counts twice.
    EXPECT_EQ(scoreOf(settingNamed("Rolling buffer"), "roll roll"), 199);

    const SearchEntry resume = SearchEntry::fromCapture(capture(1, "Résumé export"), {});
    EXPECT_EQ(scoreOf(resume, "RESUME"), 99);
}

// Words in any script are found whole, and a title's length is counted in
// characters as a person sees them.
TEST(SearchIndex, ScoresTitlesInEveryScriptByTheirCharacters)
{
    const struct
    {
        const char *title;
        const char *query;
        qint64 score;
    } cases[] = {
        {"İstanbul trip", "istanbul", 99},
        {"Straße", "STRASSE", 100},
        {"ﬁle upload", "file", 99},
        {"हिंदी", "हिंदी", 100},
        {"தமிழ்", "தமிழ்", 100},
        {"𠀀𠀁𠀂𠀃𠀄", "𠀀", 100},
        {"𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈𠀉", "𠀀", 99},
        {"हिंदी हिंदी", "हिंदी", 100},
    };
    for (const auto &c : cases) {
        const SearchEntry entry =
            SearchEntry::fromCapture(capture(1, QString::fromUtf8(c.title)), {});
        EXPECT_EQ(scoreOf(entry, QString::fromUtf8(c.query)), c.score) << c.title;
    }
}

TEST(SearchIndex, MakesCaptureAndProjectEntries)
{
    const BugCapture plain = capture(7, {}, std::nullopt, BugStatus::saving());
    const SearchEntry entry = SearchEntry::fromCapture(plain, "Checkout");
    EXPECT_EQ(entry.id, "capture." + plain.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(entry.title, "Item #7");
    EXPECT_EQ(entry.subtitle, "Checkout");
    EXPECT_EQ(entry.keywords, QStringList({"Item #7", "saving"}));
    EXPECT_EQ(entry.recordID, plain.id);
    EXPECT_EQ(scoreOf(entry, "saving"), 15);

    EXPECT_EQ(SearchEntry::fromCapture(capture(3, " \n ", "Cart is empty"), {}).title,
              "Cart is empty");
    EXPECT_EQ(SearchEntry::fromCapture(capture(3, {}, QString()), {}).title, "Bug #3");
    const SearchEntry commented =
        SearchEntry::fromCapture(capture(4, "  Crash on save\n", "Save fails"), {});
    EXPECT_EQ(commented.title, "Crash on save");
    EXPECT_EQ(commented.keywords,
              QStringList({"Bug #4", "analyzed", "Save fails", "Crash on save"}));

    Project project;
    project.id = QUuid::createUuid();
    project.name = "Shop";
    project.sourceDescription = "Firefox";
    EXPECT_EQ(SearchEntry::fromProject(project).keywords, QStringList({"project"}));
    project.issueRepository = "acme/shop";
    const SearchEntry projectEntry = SearchEntry::fromProject(project);
    EXPECT_EQ(projectEntry.keywords, QStringList({"project", "acme/shop"}));
    EXPECT_EQ(projectEntry.subtitle, "Firefox");
    EXPECT_FALSE(projectEntry.openTab);

    const QList<SearchEntry> index = SearchEntry::buildIndex(
        {plain}, {project}, [](const CaptureSummary &) { return QStringLiteral("Checkout"); });
    ASSERT_EQ(index.size(), 2 + 17);
    EXPECT_EQ(index[0].kind, SearchEntry::Kind::capture);
    EXPECT_EQ(index[1].kind, SearchEntry::Kind::project);
    EXPECT_EQ(index[2].id, "setting.buffer");
    EXPECT_EQ(index.last().id, "setting.updates");
}

TEST(SearchIndex, RanksBestFirstWithNaturalTitleOrderForTies)
{
    const QList<SearchEntry> &settings = SearchEntry::settingsEntries();
    for (const char *query : {"", "   ", "?!-"})
        EXPECT_TRUE(SearchEntry::search(query, settings, 20).isEmpty());
    EXPECT_EQ(titles(SearchEntry::search("AI", settings, 20)),
              QStringList({"Analyze captures with", "Analyze captures automatically"}));
    EXPECT_EQ(titles(SearchEntry::search("browser", settings, 20)),
              QStringList({"Muted errors", "Chrome console and network"}));

    Project project;
    project.id = QUuid::createUuid();
    project.name = "Docs";
    const QList<SearchEntry> index =
        SearchEntry::buildIndex({capture(17, "Item #17"), capture(7, "Item #7")}, {project}, {});
    EXPECT_EQ(titles(SearchEntry::search("#7", index, 20)), QStringList({"Item #7", "Item #17"}));
    // "project" finds every project and no setting.
    EXPECT_EQ(titles(SearchEntry::search("project", index, 20)), QStringList({"Docs"}));

    // Equal titles keep the index's order; more matches than the limit are cut.
    QList<CaptureSummary> many;
    for (int i = 0; i < 30; ++i)
        many.append(capture(i + 1, "Same title"));
    const QList<SearchEntry> sameIndex = SearchEntry::buildIndex(many, {}, {});
    const QList<SearchEntry> found = SearchEntry::search("same", sameIndex, 20);
    ASSERT_EQ(found.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(found[i].recordID, many[i].id);

    // Titles that differ only in case come in one order, whatever the index's.
    const QList<SearchEntry> mixed =
        SearchEntry::buildIndex({capture(1, "alpha"), capture(2, "Alpha")}, {}, {});
    const QList<SearchEntry> reversed =
        SearchEntry::buildIndex({capture(2, "Alpha"), capture(1, "alpha")}, {}, {});
    EXPECT_EQ(titles(SearchEntry::search("alpha", mixed, 20)),
              titles(SearchEntry::search("alpha", reversed, 20)));
}
