#include "app/library/CaptureLibrary.h"
#include "app/projects/ProjectsController.h"
#include "ports/BugsPortFixture.h"

#include "support/WaitFor.h"
#include "ui/bugs/LibrarySearchIndex.h"
#include "ui/bugs/SearchIndex.h"
#include "ui/bugs/SearchOverlay.h"
#include "ui/bugs/SearchPaletteController.h"
#include "ui/bugs/SearchPaletteView.h"
#include "windows/bugs/SearchEntryTitles.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

// Every index is built and searched on the worker, however small.
SearchPaletteController::Worker onTheWorker()
{
    SearchPaletteController::Worker worker = SearchPaletteController::serialQueue();
    worker.inPlaceLimit = 0;
    return worker;
}

class LibrarySearchIndexTest : public BugsPortFixture
{
protected:
    LibrarySearchIndexTest()
    {
        shop = makeProject("Shop");
        blog = makeProject("Blog");
        model().library().setProjects({shop, blog});
        shopSession = writeSession("Shop run", clock.now().addSecs(-3600), shop.id);
        blogSession = writeSession("Blog run", clock.now().addSecs(-1800), blog.id);
        model().library().setSessions({shopSession, blogSession});
    }

    // A capture with its bug.json, noted, and stored in the library in its
    // place by time.
    BugCapture add(const Session &session, qint64 number, const QString &comment)
    {
        BugCapture capture = writeCapture(session, number, BugStatus::analyzed());
        capture.comment = comment;
        model().library().addBug(capture);
        return capture;
    }

    void setComment(const QUuid &id, const QString &comment)
    {
        BugCapture changed = *model().library().bug(id);
        changed.comment = comment;
        model().library().updateBug(changed);
    }

    Project shop;
    Project blog;
    Session shopSession;
    Session blogSession;
};

// However the library changes, and however many changes come while an index
// is being built, the kept index ends up holding what a fresh one over the
// library would, in the same order (ties rank by it).
TEST_F(LibrarySearchIndexTest, EndsUpAsAFreshIndexAfterEveryKindOfChange)
{
    const BugCapture first = add(shopSession, 1, "Checkout button grey");
    const BugCapture third = add(shopSession, 3, "Coupon total wrong");
    add(blogSession, 1, "Header overlaps logo");
    LibrarySearchIndex kept(model().library(), onTheWorker());
    ASSERT_TRUE(waitFor([&] { return kept.isCurrent(); }));

    QUuid inserted;
    const struct
    {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"a capture taken between two others",
         [&] { inserted = add(shopSession, 2, "Payment spinner stuck").id; }},
        {"a capture's note changed", [&] { setComment(third.id, "Coupon field cut off"); }},
        {"a status changed",
         [&] { model().library().setBugStatus(first.id, BugStatus::failed("No frames")); }},
        {"a capture deleted", [&] { ASSERT_TRUE(model().library().deleteBug(inserted)); }},
        {"a project renamed",
         [&] { model().projectsController().renameProject(shop.id, "Store"); }},
        {"the captures replaced as a whole",
         [&] {
             QList<CaptureSummary> bugs = model().library().bugs();
             bugs.first().comment = "Checkout button white";
             model().library().setBugs(bugs);
         }},
        {"changes one after another while the index is built",
         [&] {
             add(shopSession, 4, "Orders table empty");
             setComment(first.id, "Checkout button blue");
             add(shopSession, 0, "Login banner twice");
             ASSERT_TRUE(model().library().deleteBug(third.id));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy built(&kept, &LibrarySearchIndex::built);
        c.change();
        EXPECT_FALSE(kept.isCurrent());
        ASSERT_TRUE(waitFor([&] { return kept.isCurrent(); }));
        EXPECT_EQ(kept.index()->entries(), LibrarySearchIndex::entriesOf(model().library()));
        EXPECT_GE(built.size(), 1);
    }
}

// The palette searches the index kept since the window was made: opened
// again after a capture changed, it finds the capture by its new note and no
// longer by its old one.
TEST_F(LibrarySearchIndexTest, APaletteOpenedAgainFindsAChangedCaptureByItsNewTextOnly)
{
    const BugCapture noted = add(shopSession, 1, "Checkout button grey");
    add(shopSession, 2, "Login banner twice");
    QWidget window;
    window.resize(800, 600);
    SearchOverlay overlay(model().library(), model().bugList(), port(), {}, &window, onTheWorker());
    const auto search = [&](const QString &query) {
        SearchPaletteController &palette = overlay.palette()->model();
        palette.setQuery(query);
        EXPECT_TRUE(waitFor([&] { return !palette.isSearching(); }));
        return titles(palette.results());
    };

    overlay.open();
    EXPECT_EQ(search("grey"), QStringList({"Checkout button grey"}));
    overlay.close();

    setComment(noted.id, "Payment spinner stuck");
    overlay.open();
    EXPECT_EQ(search("grey"), QStringList());
    EXPECT_EQ(search("spinner"), QStringList({"Payment spinner stuck"}));
    EXPECT_EQ(search("login"), QStringList({"Login banner twice"}));
}

} // namespace
