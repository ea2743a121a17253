#include "support/NotedCaptures.h"
#include "support/WaitFor.h"

#include "ui/bugs/SearchPaletteController.h"
#include "windows/bugs/SearchEntryTitles.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>

using namespace tollix;
using namespace tollix::test;

namespace {

// A worker whose jobs wait until the test runs them, in the order it likes.
struct HeldJobs
{
    QList<std::function<void()>> waiting;

    SearchPaletteController::Worker worker()
    {
        return {[this](std::function<void()> job) { waiting.append(std::move(job)); }, 0};
    }
    std::function<void()> takeLast()
    {
        if (waiting.isEmpty()) {
            ADD_FAILURE() << "no job waits";
            return [] {};
        }
        return waiting.takeLast();
    }
};

// Whatever the worker's jobs run first and whenever their results reach the
// main thread, the results shown are never those of a query typed over.
TEST(SearchPaletteWorker, AQueryTypedOverNeverShowsItsResults)
{
    enum class Step { typeOlder, typeNewer, runOlder, runNewer, deliver };
    using S = Step;
    const struct
    {
        const char *name;
        QList<Step> steps;
    } cases[] = {
        {"older lands after newer was typed",
         {S::typeOlder, S::runOlder, S::typeNewer, S::deliver, S::runNewer, S::deliver}},
        {"newer lands first",
         {S::typeOlder, S::typeNewer, S::runNewer, S::deliver, S::runOlder, S::deliver}},
        {"both land together, older first",
         {S::typeOlder, S::runOlder, S::typeNewer, S::runNewer, S::deliver}},
        {"older runs after newer was typed",
         {S::typeOlder, S::typeNewer, S::runOlder, S::runNewer, S::deliver}},
    };
    const QList<SearchEntry> entries =
        test::notedEntries({"Alpha crash", "Beta crash", "Alphabet soup", "Beta banner"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HeldJobs held;
        SearchPaletteController model(entries, {}, held.worker());
        // The index is folded on the worker too.
        held.takeLast()();
        QCoreApplication::sendPostedEvents();

        QList<QStringList> shown;
        QObject::connect(&model, &SearchPaletteController::resultsChanged,
                         [&] { shown.append(titles(model.results())); });
        std::map<Step, std::function<void()>> jobs;
        for (const Step step : c.steps) {
            switch (step) {
            case S::typeOlder:
                model.setQuery("alpha");
                jobs[S::runOlder] = held.takeLast();
                break;
            case S::typeNewer:
                model.setQuery("beta");
                jobs[S::runNewer] = held.takeLast();
                break;
            case S::runOlder:
            case S::runNewer:
                jobs[step]();
                break;
            case S::deliver:
                QCoreApplication::sendPostedEvents();
                break;
            }
        }
        EXPECT_FALSE(model.isSearching());
        EXPECT_EQ(titles(model.results()), QStringList({"Beta banner", "Beta crash"}));
        EXPECT_EQ(shown, QList<QStringList>{titles(model.results())});
    }
}

// An entry changed after the index was made is found by its new text, not
// its old, whether the index is searched in place or on the worker.
TEST(SearchPaletteWorker, FindsAChangedEntryByItsNewTextOnly)
{
    const struct
    {
        const char *name;
        qsizetype inPlaceLimit;
    } cases[] = {{"in place", 1000}, {"on the worker", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SearchPaletteController::Worker worker = SearchPaletteController::serialQueue();
        worker.inPlaceLimit = c.inPlaceLimit;
        QList<SearchEntry> entries = test::notedEntries({"Checkout button grey", "Login banner"});
        SearchPaletteController model(entries, {}, worker);
        model.setQuery("grey");
        ASSERT_TRUE(test::waitFor([&] { return !model.isSearching(); }));
        ASSERT_EQ(titles(model.results()), QStringList({"Checkout button grey"}));

        entries[0].title = QStringLiteral("Payment spinner stuck");
        entries[0].keywords = {QStringLiteral("Bug #1")};
        model.setEntries(entries);
        ASSERT_TRUE(test::waitFor([&] { return !model.isSearching(); }));
        EXPECT_TRUE(model.results().isEmpty());
        model.setQuery("spinner");
        ASSERT_TRUE(test::waitFor([&] { return !model.isSearching(); }));
        EXPECT_EQ(titles(model.results()), QStringList({"Payment spinner stuck"}));
    }
}

// Return pressed before the worker has answered chooses the first result of
// the query as typed last.
TEST(SearchPaletteWorker, ReturnBeforeTheResultsChoosesFromTheNewestQuery)
{
    QList<SearchEntry> chosen;
    SearchPaletteController::Worker worker = SearchPaletteController::serialQueue();
    worker.inPlaceLimit = 0;
    SearchPaletteController model(
        test::notedEntries({"Checkout glitch one", "Checkout glitch two", "Login glitch"}),
        {[&chosen](const SearchEntry &entry) { chosen.append(entry); }, {}}, worker);
    model.setQuery("glitch");
    model.setQuery("glitch tw");
    model.confirm();
    ASSERT_TRUE(test::waitFor([&] { return !chosen.isEmpty(); }));
    EXPECT_FALSE(model.isSearching());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().title, "Checkout glitch two");

    // A blank query finds nothing at once, worker or not.
    model.setQuery("  ");
    EXPECT_FALSE(model.isSearching());
    EXPECT_TRUE(model.results().isEmpty());
}

} // namespace
