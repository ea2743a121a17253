#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "ports/BugsPortFixture.h"

#include "support/LibraryRecords.h"
#include "support/WaitFor.h"
#include "ui/bugs/BugListModel.h"
#include "ui/bugs/BugListView.h"
#include "ui/bugs/BugRowContent.h"
#include "ui/bugs/ProjectSidebarModel.h"
#include "ui/bugs/RecordingToolbar.h"
#include "ui/bugs/ThumbnailCache.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitConfirmDialog.h"
#include "windows/shell/PixelContrast.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

using namespace tollix;
using namespace tollix::test;

namespace {

BugReport report(QString title, ReportType type = ReportType::bug,
                 ReportOutcome outcome = ReportOutcome::confirmed)
{
    BugReport made;
    made.title = std::move(title);
    made.reportType = type;
    made.outcome = outcome;
    made.confidence = 0.9;
    return made;
}

class BugListTest : public BugsPortFixture
{
protected:
    BugListTest()
    {
        first = makeProject("Checkout");
        second = makeProject("Marketing site");
        model().library().setProjects({first, second});
        session = writeSession("Session", clock.now().addSecs(-3600), first.id);
        model().library().setSessions({session});
    }

    // A capture of the first project, changed by edit, stored in the model.
    BugCapture add(qint64 number, const std::function<void(BugCapture &)> &edit = {})
    {
        BugCapture capture = addCapture(session, number, BugStatus::analyzed());
        if (edit) {
            edit(capture);
            QList<CaptureSummary> bugs = model().library().bugs();
            bugs.last() = CaptureSummary(capture);
            model().library().setBugs(bugs);
        }
        return capture;
    }

    QList<qint64> numbers(const BugListModel &list)
    {
        QList<qint64> shown;
        for (int row = 0; row < list.rowCount(); ++row)
            shown.append(list.capture(row).number);
        return shown;
    }

    Project first;
    Project second;
    Session session;
};

} // namespace

TEST(BugRowContent, ShowsTheFirstSummaryThatAppliesAndOnlyTheDetailsThatExist)
{
    using Style = BugRowContent::SummaryStyle;
    struct Case
    {
        const char *name;
        std::function<void(BugCapture &)> edit;
        std::optional<BugRowContent::Summary> summary;
    };
    const QList<Case> cases{
        {"report title first",
         [](BugCapture &c) {
             c.report = report("Checkout button does nothing");
             c.comment = "clicked twice";
         },
         BugRowContent::Summary{"Checkout button does nothing", Style::title, 2}},
        {"failed with a comment shows the comment",
         [](BugCapture &c) {
             c.status = BugStatus::failed("The agent stopped");
             c.comment = "login froze";
         },
         BugRowContent::Summary{"login froze", Style::comment, 2}},
        {"failed without a comment shows the message",
         [](BugCapture &c) { c.status = BugStatus::failed("The agent stopped"); },
         BugRowContent::Summary{"The agent stopped", Style::failure, 2}},
        {"analyzed with empty title and comment has no summary",
         [](BugCapture &c) { c.report = report(""); }, std::nullopt},
        {"analyzing with an empty progress text shows it",
         [](BugCapture &c) {
             c.status = BugStatus::analyzing();
             c.analysis = AnalysisInfo{};
             c.analysis->progressMessage = QString();
         },
         BugRowContent::Summary{"", Style::progress, 1}},
        {"analyzing without a progress text has no summary",
         [](BugCapture &c) {
             c.status = BugStatus::analyzing();
             c.analysis = AnalysisInfo{};
         },
         std::nullopt},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        BugCapture capture;
        capture.number = 7;
        capture.createdAt = QDateTime(QDate(2024, 3, 1), QTime(9, 30));
        entry.edit(capture);
        EXPECT_EQ(BugRowContent::of(capture).summary, entry.summary);
    }

    BugCapture bare;
    bare.number = 4;
    bare.createdAt = QDateTime(QDate(2024, 3, 1), QTime(9, 30));
    bare.status = BugStatus::savedForLater();
    const BugRowContent plain = BugRowContent::of(bare);
    EXPECT_FALSE(plain.typeMark);
    EXPECT_EQ(plain.number, "#4");
    EXPECT_EQ(plain.numberTooltip, "Item #4");
    EXPECT_EQ(plain.statusText, "— saved for later");
    // Only the time of day: no clip, no events.
    EXPECT_EQ(plain.details.size(), 1);
    EXPECT_EQ(plain.annotationCount, 0);
    EXPECT_FALSE(plain.hasIssues);

    BugCapture full = bare;
    full.report = report("Slow", ReportType::improvement);
    full.clip = ClipInfo{};
    full.clip->durationSeconds = 75;
    full.eventCount = 12;
    full.annotations.append(Annotation{});
    full.annotations.append(Annotation{});
    full.issues.append(IssueLink{});
    const BugRowContent rich = BugRowContent::of(full);
    ASSERT_TRUE(rich.typeMark);
    EXPECT_EQ(rich.typeMark->symbol, "wand.and.stars");
    EXPECT_EQ(rich.typeMark->tooltip, "Improvement");
    EXPECT_EQ(rich.numberTooltip, "Improvement #4");
    EXPECT_EQ(rich.details.mid(1), QStringList({"01:15", "12 events"}));
    EXPECT_EQ(rich.annotationCount, 2);
    EXPECT_TRUE(rich.hasIssues);
}

TEST_F(BugListTest, ListsTheSelectedProjectsVisibleCapturesInTheModelsOrder)
{
    add(3);
    add(1);
    // Analysed to "no issue": left out by the model, so by the list too.
    add(2, [](BugCapture &c) {
        c.report = report("Nothing", ReportType::bug, ReportOutcome::noIssue);
    });
    const Session other = writeSession("Other", clock.now().addSecs(-60), second.id);
    model().library().setSessions({session, other});
    addCapture(other, 9);

    BugListModel list(model().library(), model().activeRecording(), settings, model().bugList(),
                      port());
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.title(), "Bugs");
    EXPECT_EQ(list.emptyDescription(), "Select a project.");

    model().bugList().setSelectedProjectID(first.id);
    EXPECT_EQ(numbers(list), QList<qint64>({3, 1}));
    EXPECT_EQ(list.title(), "Checkout");

    model().bugList().setSelectedProjectID(second.id);
    EXPECT_EQ(numbers(list), QList<qint64>({9}));

    model().bugList().setSelectedProjectID(QUuid::createUuid());
    EXPECT_EQ(list.title(), "Bugs");
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(BugListTest, EmptyStateNamesTheCurrentHotKeyWhileRecording)
{
    model().bugList().setSelectedProjectID(second.id);
    BugListModel list(model().library(), model().activeRecording(), settings, model().bugList(),
                      port());
    QSignalSpy changes(&list, &BugListModel::emptyStateChanged);
    EXPECT_EQ(list.emptyDescription(), "Bugs you mark while recording show up here.");

    HotKeyCombo combo;
    combo.carbonModifiers = 0x100 | 0x800;
    combo.keyCode = 0x0062; // b
    settings.setHotKey(combo);
    model().activeRecording().setRecordingState(RecordingState::recording);
    EXPECT_EQ(list.emptyDescription(), "Press Ctrl+Alt+B whenever something looks wrong.");
    combo.carbonModifiers = 0x100 | 0x200;
    combo.keyCode = 0x0064; // d
    settings.setHotKey(combo);
    EXPECT_EQ(list.emptyDescription(), "Press Ctrl+Shift+D whenever something looks wrong.");
    EXPECT_GE(changes.size(), 3);
}

TEST_F(BugListTest, AChangedCaptureUpdatesItsRowWithoutResettingTheList)
{
    add(1);
    const BugCapture moved = add(2);
    model().bugList().setSelectedProjectID(first.id);
    BugListModel list(model().library(), model().activeRecording(), settings, model().bugList(),
                      port());
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    model().library().setBugStatus(moved.id, BugStatus::failed("No frames"));
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toModelIndex().row(), 1);
    EXPECT_EQ(list.content(1).statusText, "— failed");

    // A change elsewhere in the library leaves the rows alone.
    model().projectsController().renameProject(second.id, "Docs");
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(changed.size(), 1);

    add(3);
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(list.rowOf(moved.id), 1);
}

TEST_F(BugListTest, AProgressTextRedrawsOnlyItsRow)
{
    add(1);
    const BugCapture running = add(2, [](BugCapture &capture) {
        capture.status = BugStatus::analyzing();
        capture.analysis = AnalysisInfo{};
        capture.analysis->progressMessage = QStringLiteral("Starting…");
    });
    model().bugList().setSelectedProjectID(first.id);
    BugListModel list(model().library(), model().activeRecording(), settings, model().bugList(),
                      port());
    ASSERT_EQ(list.content(1).summary->text, "Starting…");
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    ASSERT_TRUE(model().library().setAnalysisProgress(running.id, QStringLiteral("Thinking…")));
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toModelIndex().row(), 1);
    EXPECT_EQ(list.content(1).summary->text, "Thinking…");
}

// The list reads the library's own captures rather than sharing its list: a
// shared list would be copied whole, every capture of a large library, by
// the library's next write. A change costs its row alone: the other rows
// keep the texts already worked out for them.
TEST_F(BugListTest, AChangeWithTheListOpenCopiesNoCapturesAndLeavesTheOtherRowsAlone)
{
    add(1);
    const BugCapture changing = add(2, [](BugCapture &capture) {
        capture.status = BugStatus::analyzing();
        capture.analysis = AnalysisInfo{};
    });
    add(3);
    model().bugList().setSelectedProjectID(first.id);
    BugListModel list(model().library(), model().activeRecording(), settings, model().bugList(),
                      port());
    const BugRowContent *above = &list.content(0);
    const BugRowContent *below = &list.content(2);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(&list, &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    const struct
    {
        const char *name;
        std::function<void()> change;
        QString statusText;
        QString summary;
    } cases[] = {
        {"a progress text",
         [&] { model().library().setAnalysisProgress(changing.id, QStringLiteral("Thinking…")); },
         "— analyzing", "Thinking…"},
        {"a thumbnail written",
         [&] {
             BugCapture withThumbnail = *model().library().bug(changing.id);
             withThumbnail.thumbnailFileName = QStringLiteral("thumbnail.jpg");
             model().library().updateBug(withThumbnail);
         },
         "— analyzing", "Thinking…"},
        {"a status",
         [&] { model().library().setBugStatus(changing.id, BugStatus::failed("No frames")); },
         "— failed", "No frames"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CaptureSummary *stored = model().library().bugs().constData();
        changed.clear();
        c.change();
        EXPECT_EQ(model().library().bugs().constData(), stored) << "the library's list was copied";
        EXPECT_EQ(resets.size(), 0);
        EXPECT_EQ(layouts.size(), 0);
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed.first().first().toModelIndex().row(), 1);
        EXPECT_EQ(changed.first().at(1).toModelIndex().row(), 1);
        EXPECT_EQ(list.content(1).statusText, c.statusText);
        ASSERT_TRUE(list.content(1).summary);
        EXPECT_EQ(list.content(1).summary->text, c.summary);
        EXPECT_EQ(&list.content(0), above);
        EXPECT_EQ(&list.content(2), below);
    }
}

// A mark while the window is open adds one capture: its row goes in where
// the library's order puts it, without resetting the list, and the selected
// capture and the rows in view stay as the user left them.
TEST_F(BugListTest, ANewCaptureTakesItsPlaceWithoutResettingTheListOrMovingWhatIsInView)
{
    QList<BugCapture> captures;
    for (int number = 1; number <= 40; ++number)
        captures.append(test::makeCapture(session, number, BugStatus::analyzed()));
    model().library().setWholeBugs(captures);
    const Session other = writeSession("Other", session.startedAt, second.id);
    model().library().setSessions({session, other});
    model().bugList().setSelectedProjectID(first.id);
    const QUuid selected = captures[24].id;
    model().bugList().setSelectedBugID(selected);
    BugListView view(model().library(), model().activeRecording(), settings, model().bugList(),
                     port());
    view.resize(420, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QListView &list = *view.listView();
    const BugListModel &rows = view.listModel();
    list.scrollTo(rows.index(20), QAbstractItemView::PositionAtTop);
    // Part of the top row is scrolled off, as a user leaves it.
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->value() + 7);
    QCoreApplication::processEvents();
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);

    const auto newCapture = [&](qint64 number, const std::function<void(BugCapture &)> &edit) {
        BugCapture made = test::makeCapture(session, number, BugStatus::queued());
        if (edit)
            edit(made);
        return made;
    };
    const struct
    {
        const char *name;
        BugCapture capture;
        // The row it takes; none when the list leaves it out.
        std::optional<int> row;
    } cases[] = {
        {"a mark after the others", newCapture(50, {}), 40},
        {"a split item at its parent's time, far above the view",
         newCapture(51, [&](BugCapture &c) { c.createdAt = captures[3].createdAt; }), 4},
        {"a capture of another project",
         newCapture(52, [&](BugCapture &c) { c.sessionID = other.id; }), std::nullopt},
        {"a capture whose analysis found nothing",
         newCapture(53,
                    [](BugCapture &c) {
                        c.status = BugStatus::analyzed();
                        c.report = report("Nothing", ReportType::bug, ReportOutcome::noIssue);
                    }),
         std::nullopt},
        {"a split item just above the selection",
         newCapture(54, [&](BugCapture &c) { c.createdAt = captures[23].createdAt; }), 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        inserted.clear();
        const QModelIndex topBefore = list.indexAt(QPoint(1, 1));
        const QUuid topID = rows.capture(topBefore.row()).id;
        const int topEdge = list.visualRect(topBefore).top();
        const QList<qint64> before = numbers(rows);

        model().library().addBug(c.capture);
        QCoreApplication::processEvents();

        EXPECT_EQ(resets.size(), 0);
        EXPECT_EQ(rows.rowOf(c.capture.id), c.row.value_or(-1));
        if (c.row) {
            ASSERT_EQ(inserted.size(), 1);
            EXPECT_EQ(inserted.first().at(1).toInt(), *c.row);
            EXPECT_EQ(inserted.first().at(2).toInt(), *c.row);
        } else {
            EXPECT_EQ(inserted.size(), 0);
            EXPECT_EQ(numbers(rows), before);
        }
        // The rows are those a list made now would show.
        BugListModel fresh(model().library(), model().activeRecording(), settings,
                           model().bugList(), port());
        EXPECT_EQ(numbers(rows), numbers(fresh));
        EXPECT_EQ(model().bugList().selectedBugID(), selected);
        const QModelIndexList chosen = list.selectionModel()->selectedIndexes();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.first().row(), rows.rowOf(selected));
        const QModelIndex topAfter = list.indexAt(QPoint(1, 1));
        EXPECT_EQ(rows.capture(topAfter.row()).id, topID);
        EXPECT_EQ(list.visualRect(topAfter).top(), topEdge);
    }
}

// A series of changes applied row by row leaves the list, its spinner count,
// the sidebar's counts and the toolbar's count of captures in progress as a
// count over the whole library finds them.
TEST_F(BugListTest, RowsAndCountsFollowAddsEditsAndRemovesAsAFullRecountFindsThem)
{
    const Session other = writeSession("Other", session.startedAt, second.id);
    model().library().setSessions({session, other});
    for (const BugCapture &capture : {writeCapture(session, 1, BugStatus::analyzed()),
                                      writeCapture(session, 2, BugStatus::analyzing()),
                                      writeCapture(other, 3, BugStatus::queued())})
        model().library().addBug(capture);
    model().bugList().setSelectedProjectID(first.id);
    BugListModel list(model().library(), model().activeRecording(), settings, model().bugList(),
                      port());
    ProjectSidebarModel sidebar(model().library(), model().activeRecording(), model().bugList(),
                                model().projectsController());
    RecordingToolbar toolbar(model().library(), model().activeRecording(), settings, port(), {});
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);

    CaptureLibrary &library = model().library();
    const auto nth = [&](int index) { return library.bugs().at(index).whole(); };
    const auto edited = [&](int index, const std::function<void(BugCapture &)> &edit) {
        BugCapture capture = nth(index);
        edit(capture);
        library.storeBugInPlace(capture);
    };
    const auto firstOfOther = [&] {
        for (int index = 0; index < library.bugs().size(); ++index) {
            if (nth(index).sessionID == other.id)
                return index;
        }
        return -1;
    };
    const struct
    {
        const char *name;
        std::function<void()> change;
    } steps[] = {
        {"a mark", [&] { library.addBug(writeCapture(session, 4, BugStatus::saving())); }},
        {"a mark of the other project",
         [&] { library.addBug(writeCapture(other, 5, BugStatus::analyzing())); }},
        {"its analysis starts", [&] { library.setBugStatus(nth(0).id, BugStatus::analyzing()); }},
        {"an analysis finds nothing to report",
         [&] {
             edited(1, [](BugCapture &c) {
                 c.status = BugStatus::analyzed();
                 c.report = report("Nothing", ReportType::bug, ReportOutcome::noIssue);
             });
         }},
        {"a capture found nothing is analysed again",
         [&] { edited(1, [](BugCapture &c) { c.status = BugStatus::analyzing(); }); }},
        {"a split item",
         [&] {
             BugCapture split = writeCapture(session, 6, BugStatus::queued());
             split.createdAt = nth(0).createdAt;
             library.addBug(split);
         }},
        {"a listed capture deleted", [&] { ASSERT_TRUE(library.deleteBug(nth(0).id)); }},
        {"a capture of the other project deleted",
         [&] { ASSERT_TRUE(library.deleteBug(nth(firstOfOther()).id)); }},
        {"a capture of the other project is moved into this one",
         [&] { edited(firstOfOther(), [&](BugCapture &c) { c.sessionID = session.id; }); }},
        {"a capture whose analysis found nothing deleted",
         [&] {
             edited(0, [](BugCapture &c) {
                 c.status = BugStatus::analyzed();
                 c.report = report("Nothing", ReportType::bug, ReportOutcome::noIssue);
             });
             ASSERT_TRUE(library.deleteBug(nth(0).id));
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        BugListModel fresh(library, model().activeRecording(), settings, model().bugList(), port());
        EXPECT_EQ(numbers(list), numbers(fresh));
        for (int row = 0; row < list.rowCount(); ++row)
            EXPECT_EQ(list.content(row), BugRowContent::of(fresh.capture(row)));
        EXPECT_EQ(list.spinnerCount(), fresh.spinnerCount());
        QHash<QUuid, qsizetype> shown;
        for (const ProjectSidebarRow &row : sidebar.rows()) {
            if (row.captureCount > 0)
                shown.insert(row.project.id, row.captureCount);
        }
        EXPECT_EQ(shown, model().bugList().visibleBugCountsByProject());
        EXPECT_EQ(toolbar.state().inProgressText,
                  RecordingToolbarState::of(library, model().activeRecording(), settings, port())
                      .inProgressText);
    }
    EXPECT_EQ(resets.size(), 0);
}

namespace {

// Gathers what its object is asked to paint.
class PaintedRegion final : public QObject
{
public:
    QRegion region;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

// Every row has the same height, so a row whose capture changed keeps its
// place: only it is painted again. Laying the whole list out anew would
// repaint every row, and over a large library cost every frame in which a
// thumbnail or a status arrives.
TEST_F(BugListTest, AChangedRowIsPaintedAgainAloneWithoutLayingOutTheList)
{
    QList<BugCapture> captures;
    for (int number = 1; number <= 5; ++number)
        captures.append(add(number));
    model().bugList().setSelectedProjectID(first.id);
    BugListView view(model().library(), model().activeRecording(), settings, model().bugList(),
                     port());
    view.resize(420, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QListView *list = view.listView();
    PaintedRegion painted;
    list->viewport()->installEventFilter(&painted);
    // Laid out and painted whole once.
    const auto &rows = *static_cast<BugListModel *>(list->model());
    const QModelIndex changed = rows.index(rows.rowOf(captures[2].id));
    const QRect changedRect = list->visualRect(changed);
    ASSERT_TRUE(list->viewport()->rect().intersects(changedRect));
    list->viewport()->update();
    ASSERT_TRUE(waitFor([&] { return painted.region.contains(list->viewport()->rect()); }));

    painted.region = {};
    model().library().setBugStatus(captures[2].id, BugStatus::failed("No frames"));
    ASSERT_TRUE(waitFor([&] { return !painted.region.isEmpty(); }));
    EXPECT_TRUE((painted.region - changedRect).isEmpty())
        << "painted " << painted.region.boundingRect().height() << " px high for a row of "
        << changedRect.height();
    EXPECT_EQ(list->visualRect(changed), changedRect);
}

TEST_F(BugListTest, RowMenuOffersReanalysisOnlyWithAClipAndDeletesAfterConfirmation)
{
    const BugCapture withClip = writeCapture(session, 1, BugStatus::analyzed(), true);
    const BugCapture bare = writeCapture(session, 2, BugStatus::analyzed(), false);
    model().library().setWholeBugs({withClip, bare});
    model().bugList().setSelectedProjectID(first.id);
    model().bugList().setSelectedBugID(bare.id);

    using Entry = BugListModel::MenuEntry;
    using Action = BugListModel::MenuAction;
    const QList<Entry> expected{
        {Action::reanalyze, "Re-analyze", true, false},
        {Action::reveal, "Reveal in the file manager", true, false},
        {std::nullopt, {}, true, false},
        {Action::remove, "Delete Bug", true, true},
    };
    EXPECT_EQ(BugListModel::menu(withClip), expected);
    EXPECT_FALSE(BugListModel::menu(bare).first().enabled);

    BugListView view(model().library(), model().activeRecording(), settings, model().bugList(),
                     port());
    BugListModel &list = view.listModel();
    // Asked, then dismissed: nothing deleted, and the next request asks
    // about its own capture.
    list.perform(Action::remove, withClip.id);
    ASSERT_NE(view.deleteDialog(), nullptr);
    EXPECT_EQ(view.deleteDialog()->text(), "Delete this bug capture?");
    view.deleteDialog()->reject();
    EXPECT_FALSE(list.deleteCandidate());
    EXPECT_EQ(model().library().bugs().size(), 2);

    list.perform(Action::remove, bare.id);
    ASSERT_TRUE(list.deleteCandidate());
    EXPECT_EQ(list.deleteCandidate()->id, bare.id);
    QPushButton *remove = view.deleteDialog()->confirmButton();
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Delete");
    remove->click();
    EXPECT_FALSE(model().library().bug(bare.id));
    EXPECT_FALSE(model().bugList().selectedBugID());
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(view.listView()->selectionModel()->selectedIndexes().size(), 0);
}

TEST_F(BugListTest, SelectionGoesBothWaysThroughTheModel)
{
    const BugCapture one = add(1);
    const BugCapture two = add(2);
    model().bugList().setSelectedProjectID(first.id);
    BugListView view(model().library(), model().activeRecording(), settings, model().bugList(),
                     port());
    EXPECT_FALSE(view.showsEmptyState());

    view.listView()->selectionModel()->select(view.listModel().index(1),
                                              QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(model().bugList().selectedBugID(), two.id);

    model().bugList().setSelectedBugID(one.id);
    const QModelIndexList selected = view.listView()->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 0);

    model().bugList().setSelectedProjectID(second.id);
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_EQ(view.title(), "Marketing site");
    EXPECT_EQ(view.emptyDescription(), "Bugs you mark while recording show up here.");
}

TEST_F(BugListTest, ThumbnailsDecodeOffTheMainThreadAtTheRowsSize)
{
    const BugCapture shown = add(1, [](BugCapture &c) { c.thumbnailFileName = "thumbnail.jpg"; });
    add(2);
    // A capture of a session the model does not know has no thumbnail.
    Session unknown = session;
    unknown.id = QUuid::createUuid();
    BugCapture orphan = shown;
    orphan.sessionID = unknown.id;
    EXPECT_FALSE(model().bugList().thumbnailPath(orphan));
    EXPECT_EQ(model().bugList().thumbnailPath(shown),
              *store->bugFolderPath(shown, session) + "/thumbnail.jpg");

    std::atomic<int> decodes{0};
    std::atomic<bool> offMain{true};
    QThread *main = QThread::currentThread();
    ThumbnailCache cache([&](const QString &, int) {
        ++decodes;
        offMain = offMain && QThread::currentThread() != main;
        QImage image(256, 160, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    });
    model().bugList().setSelectedProjectID(first.id);
    BugListModel list(model().library(), model().activeRecording(), settings, model().bugList(),
                      port(), &cache);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(list.thumbnail(1, {84, 52}).isNull());
    EXPECT_TRUE(list.thumbnail(0, {84, 52}).isNull());
    ASSERT_TRUE(waitFor([&] { return !changed.isEmpty(); }));
    const QImage image = list.thumbnail(0, {84, 52});
    EXPECT_EQ(image.size(), QSize(84, 52));
    EXPECT_EQ(decodes.load(), 1);
    EXPECT_TRUE(offMain.load());

    // One copy, at the row's size, shared with any other list.
    EXPECT_EQ(cache.cachedCount(), 1);
    EXPECT_EQ(cache.cachedCost(), ThumbnailCache::costOf(image));
    BugListModel other(model().library(), model().activeRecording(), settings, model().bugList(),
                       port(), &cache);
    EXPECT_EQ(other.thumbnail(0, {84, 52}), image);
    EXPECT_EQ(decodes.load(), 1);
}

TEST_F(BugListTest, ALongListWalkedEndToEndKeepsOnlyTheRowsUsedLast)
{
    QList<BugCapture> captures;
    const int count = BugListModel::keptRows + 500;
    for (int number = 1; number <= count; ++number) {
        BugCapture capture = test::makeCapture(session, number, BugStatus::analyzed());
        capture.comment = QStringLiteral("Capture %1").arg(number);
        capture.thumbnailFileName = QStringLiteral("thumbnail.jpg");
        captures.append(capture);
    }
    model().library().setWholeBugs(captures);
    model().bugList().setSelectedProjectID(first.id);
    BugListModel list(model().library(), model().activeRecording(), settings, model().bugList(),
                      port());
    ASSERT_EQ(list.rowCount(), count);

    for (int row = 0; row < count; ++row) {
        EXPECT_EQ(list.content(row).number, QStringLiteral("#%1").arg(list.capture(row).number));
        EXPECT_TRUE(list.thumbnailPath(row));
    }
    EXPECT_EQ(list.keptRowCount(), BugListModel::keptRows);

    // A row let go is worked out again as it was, and a change still shows.
    const QUuid firstID = list.capture(0).id;
    const BugRowContent before = list.content(0);
    EXPECT_EQ(list.content(0), BugRowContent::of(list.capture(0)));
    model().library().setBugStatus(firstID, BugStatus::failed("No frames"));
    EXPECT_NE(list.content(list.rowOf(firstID)), before);
    EXPECT_EQ(list.content(list.rowOf(firstID)),
              BugRowContent::of(*model().library().bug(firstID)));
    EXPECT_LE(list.keptRowCount(), BugListModel::keptRows);
}

TEST_F(BugListTest, ARowLooksAtItsThumbnailFileAgainOnlyWhenItsCaptureChanges)
{
    const BugCapture shown = add(1, [](BugCapture &c) { c.thumbnailFileName = "thumbnail.jpg"; });
    const QString path = *model().bugList().thumbnailPath(shown);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::atomic<int> decodes{0};
    ThumbnailCache cache([&](const QString &, int) {
        ++decodes;
        QImage image(256, 160, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    });
    model().bugList().setSelectedProjectID(first.id);
    BugListModel list(model().library(), model().activeRecording(), settings, model().bugList(),
                      port(), &cache);
    const QSize size(84, 52);
    const auto shows = [&] { return !list.thumbnail(0, size).isNull(); };
    ASSERT_TRUE(waitFor(shows));

    // Painted again after the file changed on disk: the row shows what it
    // has without looking at the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QFileInfo(path).lastModified().addSecs(3600),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(shows());
    EXPECT_EQ(decodes.load(), 1);

    // Once its capture changes, it looks again and decodes the new file.
    model().library().setBugStatus(shown.id, BugStatus::failed("No frames"));
    EXPECT_FALSE(shows());
    ASSERT_TRUE(waitFor(shows));
    EXPECT_EQ(decodes.load(), 2);
}

TEST_F(BugListTest, RowsRepaintedAfterAChangeLookAsAFreshListDrawsThem)
{
    add(1, [](BugCapture &c) {
        c.comment = "The total is off after the coupon was removed, and again after reloading";
    });
    const BugCapture changed = add(2, [](BugCapture &c) { c.comment = "Login froze"; });
    model().bugList().setSelectedProjectID(first.id);
    const auto drawn = [](BugListView &view, int width) {
        // A list's first layout keeps room for a scroll bar it may need and
        // only a later one gives the rows the whole width: lay every list out
        // at another width first, so each is drawn as after a resize.
        view.resize(width + 10, 300);
        view.listView()->viewport()->grab();
        view.resize(width, 300);
        return view.listView()->viewport()->grab().toImage();
    };
    BugListView seen(model().library(), model().activeRecording(), settings, model().bugList(),
                     port());
    const QImage before = drawn(seen, 420);

    // Texts measured for the first paint must not outlive the capture or
    // the width they were measured for.
    model().library().setBugStatus(changed.id, BugStatus::failed("No frames"));
    const QImage after = drawn(seen, 420);
    EXPECT_NE(after, before);
    BugListView fresh(model().library(), model().activeRecording(), settings, model().bugList(),
                      port());
    EXPECT_EQ(after, drawn(fresh, 420));

    const QImage narrow = drawn(seen, 260);
    BugListView freshNarrow(model().library(), model().activeRecording(), settings,
                            model().bugList(), port());
    EXPECT_EQ(narrow, drawn(freshNarrow, 260));
}

TEST_F(BugListTest, TheSelectedRowReadsWhenItsWindowIsInactive)
{
    add(1, [](BugCapture &c) { c.comment = "Login froze"; });
    model().bugList().setSelectedProjectID(first.id);
    BugListView view(model().library(), model().activeRecording(), settings, model().bugList(),
                     port());
    view.resize(420, 300);
    QListView &list = *view.listView();
    const QModelIndex row = list.model()->index(0, 0);
    const QColor background = Qt::white;
    const struct
    {
        const char *label;
        QColor highlight;
    } themes[] = {{"a blue highlight", QColor(0x30, 0x8C, 0xC6)},
                  {"a purple highlight", QColor(0x8B, 0x5C, 0xF6)}};
    for (const auto &theme : themes) {
        QStyleOptionViewItem option;
        option.initFrom(&list);
        // Selected in a window that is not the active one.
        option.state = QStyle::State_Enabled | QStyle::State_Selected;
        option.palette.setColor(QPalette::Highlight, theme.highlight);
        option.palette.setColor(QPalette::HighlightedText, Qt::white);
        option.rect =
            QRect(QPoint(0, 0), QSize(420, list.itemDelegate()->sizeHint(option, row).height()));
        QImage picture(option.rect.size(), QImage::Format_ARGB32);
        picture.fill(background);
        QPainter painter(&picture);
        list.itemDelegate()->paint(&painter, option, row);
        painter.end();
        // Beside the texts, inside the row's rounded card.
        const QColor fill = picture.pixelColor(option.rect.right() - 6, option.rect.center().y());
        EXPECT_GE(test::contrastRatio(Qt::white, fill), 4.5) << theme.label;
        EXPECT_GE(test::contrastRatio(fill, background), 3.0) << theme.label;
    }
}
