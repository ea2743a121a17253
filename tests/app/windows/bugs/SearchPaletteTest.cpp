#include "support/NotedCaptures.h"
#include "support/WaitFor.h"

#include "ui/bugs/SearchPaletteController.h"
#include "ui/bugs/SearchPaletteView.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitText.h"
#include "ui/kit/SymbolView.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

struct PaletteFixture
{
    QList<SearchEntry> chosen;
    int dismissed = 0;
    SearchPaletteController model;

    explicit PaletteFixture(QList<SearchEntry> entries = SearchEntry::settingsEntries())
        : model(std::move(entries), {[this](const SearchEntry &entry) { chosen.append(entry); },
                                     [this] { ++dismissed; }})
    {}
};

QList<SearchEntry> numberedCaptures(int count)
{
    QList<CaptureSummary> captures;
    for (int i = 1; i <= count; ++i) {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.number = i;
        capture.comment = QStringLiteral("Checkout glitch %1").arg(i);
        captures.append(capture);
    }
    return SearchEntry::buildIndex(captures, {}, {});
}

// The texts a result row paints, in order: its title, then its subtitle
// when it has one.
QStringList paintedTexts(QWidget *row)
{
    QStringList texts;
    KitText::setRecorder([&texts](const KitText::Painted &text) { texts.append(text.asked); });
    row->grab();
    KitText::setRecorder({});
    return texts;
}

// Whether a result row shows inside the list's visible part.
bool showsInList(const SearchPaletteView &view, const QWidget *row)
{
    const QWidget *viewport = view.list()->viewport();
    const QRect onViewport(row->mapTo(viewport, QPoint(0, 0)), row->size());
    return view.list()->isVisible() && row->isVisible() &&
           viewport->rect().intersected(onViewport).height() == row->height();
}

} // namespace

TEST(SearchPalette, ShowsResultsANoMatchMessageOrNothing)
{
    PaletteFixture palette;
    SearchPaletteController &model = palette.model;
    model.appeared();
    EXPECT_EQ(model.below(), SearchPaletteController::Below::nothing);

    struct Case
    {
        QString query;
        SearchPaletteController::Below below;
    };
    const QList<Case> cases = {{"   ", SearchPaletteController::Below::nothing},
                               {"?!", SearchPaletteController::Below::noMatch},
                               {" zzz ", SearchPaletteController::Below::noMatch},
                               {"roll", SearchPaletteController::Below::results}};
    for (const Case &c : cases) {
        model.setQuery(c.query);
        EXPECT_EQ(model.below(), c.below) << c.query.toStdString();
    }
    model.setQuery(" zzz ");
    EXPECT_EQ(model.noMatchText(), QStringLiteral("Nothing matches \u201C zzz \u201D"));
}

TEST(SearchPalette, MovesWithinTheResultsAndChoosesByKeyOrClick)
{
    PaletteFixture palette(numberedCaptures(25));
    SearchPaletteController &model = palette.model;
    model.setQuery("glitch");
    ASSERT_EQ(model.results().size(), 20);
    model.moveUp();
    EXPECT_EQ(model.selection(), 0);
    for (int i = 0; i < 30; ++i)
        model.moveDown();
    EXPECT_EQ(model.selection(), 19);

    // Typing again highlights the first row.
    model.setQuery("glitch 2");
    EXPECT_EQ(model.selection(), 0);
    model.moveDown();
    model.confirm();
    ASSERT_EQ(palette.chosen.size(), 1);
    EXPECT_EQ(palette.chosen.last().id, model.results()[1].id);

    // A click chooses its row, not the highlighted one.
    model.click(2);
    EXPECT_EQ(palette.chosen.last().id, model.results()[2].id);
    model.click(99);
    EXPECT_EQ(palette.chosen.size(), 2);

    model.exit();
    EXPECT_EQ(palette.dismissed, 1);
    EXPECT_EQ(palette.chosen.size(), 2);
}

TEST(SearchPalette, KeepsTheHighlightInsideAShrinkingResultList)
{
    PaletteFixture palette(numberedCaptures(5));
    SearchPaletteController &model = palette.model;
    model.setQuery("glitch");
    for (int i = 0; i < 4; ++i)
        model.moveDown();
    EXPECT_EQ(model.selection(), 4);
    // A rebuilt index with fewer matches: the query stays, the highlight
    // moves onto the last row.
    model.setEntries(numberedCaptures(3));
    EXPECT_EQ(model.query(), "glitch");
    EXPECT_EQ(model.selection(), 2);
    model.setEntries({});
    EXPECT_EQ(model.selection(), 0);
    model.confirm();
    EXPECT_TRUE(palette.chosen.isEmpty());
}

TEST(SearchPalette, StartsWithTheInitialQueryOnlyWhenTheFieldIsEmpty)
{
    SearchPaletteController model(SearchEntry::settingsEntries(), {}, QStringLiteral("buffer"));
    model.appeared();
    EXPECT_EQ(model.query(), "buffer");
    EXPECT_EQ(model.results().first().title, "Rolling buffer");
    model.setQuery("mcp");
    model.appeared();
    EXPECT_EQ(model.query(), "mcp");
}

TEST(SearchPaletteView, TypingMovingAndClearingShowWhatTheModelSays)
{
    QList<SearchEntry> chosen;
    int dismissed = 0;
    SearchPaletteController model(SearchEntry::settingsEntries(),
                                  {[&chosen](const SearchEntry &entry) { chosen.append(entry); },
                                   [&dismissed] { ++dismissed; }});
    SearchPaletteView view(model);
    view.show();
    EXPECT_TRUE(view.clearButton()->isHidden());
    EXPECT_TRUE(view.list()->isHidden());
    EXPECT_TRUE(view.noMatchLabel()->isHidden());

    QTest::keyClicks(view.field(), "browser");
    ASSERT_EQ(view.rows().size(), 2);
    EXPECT_FALSE(view.list()->isHidden());
    EXPECT_FALSE(view.clearButton()->isHidden());
    QTest::keyClick(view.field(), Qt::Key_Down);
    EXPECT_EQ(model.selection(), 1);
    QTest::keyClick(view.field(), Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().title, "Chrome console and network");

    QTest::mouseClick(view.rows().first(), Qt::LeftButton);
    EXPECT_EQ(chosen.last().title, "Muted errors");

    QTest::keyClicks(view.field(), "zzz");
    EXPECT_FALSE(view.noMatchLabel()->isHidden());
    EXPECT_EQ(view.noMatchLabel()->text(),
              QStringLiteral("Nothing matches \u201Cbrowserzzz\u201D"));

    view.clearButton()->click();
    EXPECT_TRUE(view.field()->text().isEmpty());
    EXPECT_TRUE(view.clearButton()->isHidden());
    EXPECT_TRUE(view.noMatchLabel()->isHidden());

    QTest::keyClick(view.field(), Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
}

// The results of a narrower query replace a long list that was scrolled to
// its end: the list takes their height and they show in it, and the
// highlighted row stays in view while it moves.
TEST(SearchPaletteView, ANarrowerQueryShowsItsResultsInTheList)
{
    const QStringList comments = {"Profile photo upload stalls",
                                  "Password reset mail missing",
                                  "Pagination skips a page",
                                  "Price rounding off by a cent",
                                  "Push notification arrives twice",
                                  "Preview image blurry",
                                  "Print layout cut off",
                                  "Popup closes on scroll",
                                  "Progress bar stuck at 99",
                                  "Pinned tabs forgotten",
                                  "Playback stutters",
                                  "Permissions dialog loops",
                                  "Pay button throws",
                                  "Plan picker empty"};
    SearchPaletteController model(test::notedEntries(comments), {});
    SearchPaletteView view(model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // "p" also finds settings: a list of many rows.
    QTest::keyClicks(view.field(), "p");
    ASSERT_GE(view.rows().size(), comments.size());
    ASSERT_TRUE(test::waitFor([&] { return showsInList(view, view.rows().first()); }));
    // The list is longer than it may grow: it scrolls to follow the
    // highlight down to the last row.
    EXPECT_EQ(view.list()->height(), SearchPaletteView::listMaxHeight);
    for (qsizetype i = 1; i < view.rows().size(); ++i)
        QTest::keyClick(view.field(), Qt::Key_Down);
    ASSERT_EQ(model.selection(), view.rows().size() - 1);
    EXPECT_GT(view.list()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(test::waitFor([&] { return showsInList(view, view.rows().last()); }));

    for (const char *typed : {"a", "y"}) {
        SCOPED_TRACE(typed);
        QTest::keyClicks(view.field(), typed);
        ASSERT_FALSE(view.rows().isEmpty());
        QWidget *match = nullptr;
        for (QWidget *row : view.rows()) {
            if (paintedTexts(row).contains(QStringLiteral("Pay button throws")))
                match = row;
        }
        ASSERT_TRUE(match) << "no row for the match";
        // At once, before the event loop turns: Return pressed straight
        // after typing chooses the row the list shows.
        EXPECT_TRUE(match->isVisible());
        EXPECT_GE(view.list()->height(), match->height());
        EXPECT_TRUE(test::waitFor([&] { return showsInList(view, match); }));
    }
}

// Each key shows its results in the rows already made instead of building
// the list anew: a row keeps its place and takes the new entry's texts, a
// longer list adds rows after them and a shorter one hides the rest. The
// highlight moves between the rows it leaves and enters.
TEST(SearchPaletteView, ANewQueryShowsItsResultsInTheRowsAlreadyMade)
{
    SearchPaletteController model(
        test::notedEntries({"Zebra stripes misaligned", "Zebra icon blurry",
                            "Quokka banner flickers", "Quokka footer overlaps",
                            "Quokka header blank"}),
        {});
    SearchPaletteView view(model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Whether every shown row reads as its result: the title, and the
    // subtitle when the result has one.
    const auto rowsShowResults = [&view, &model] {
        const QList<SearchEntry> &results = model.results();
        if (model.isSearching() || view.rows().size() != results.size())
            return false;
        for (qsizetype i = 0; i < results.size(); ++i) {
            QStringList expected{results[i].title};
            if (!results[i].subtitle.isEmpty())
                expected.append(results[i].subtitle);
            if (paintedTexts(view.rows()[i]) != expected)
                return false;
        }
        return true;
    };

    struct Step
    {
        const char *query;
        qsizetype rows;
    };
    // Captures without a subtitle, settings with one, a longer list and a
    // shorter one.
    const Step steps[] = {{"zebra", 2}, {"browser", 2}, {"quokka", 3}, {"zebra", 2}};
    QList<QWidget *> before;
    QList<QWidget *> made;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.query);
        view.field()->selectAll();
        QTest::keyClicks(view.field(), step.query);
        ASSERT_TRUE(test::waitFor(rowsShowResults));
        ASSERT_EQ(view.rows().size(), step.rows);
        const qsizetype kept = std::min(before.size(), view.rows().size());
        EXPECT_EQ(view.rows().first(kept), before.first(kept));
        for (QWidget *row : view.rows()) {
            EXPECT_TRUE(row->isVisible());
            if (!made.contains(row))
                made.append(row);
        }
        for (QWidget *row : made)
            EXPECT_EQ(row->isVisible(), view.rows().contains(row));
        before = view.rows();
    }
    EXPECT_EQ(made.size(), 3);

    const auto returnHintShown = [&view](int row) {
        for (const SymbolView *symbol : view.rows()[row]->findChildren<SymbolView *>())
            if (symbol->isVisible())
                return true;
        return false;
    };
    EXPECT_TRUE(returnHintShown(0));
    EXPECT_FALSE(returnHintShown(1));
    QTest::keyClick(view.field(), Qt::Key_Down);
    EXPECT_FALSE(returnHintShown(0));
    EXPECT_TRUE(returnHintShown(1));
}
