#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"
#include "ui/bugs/SourcePickerController.h"
#include "ui/bugs/SourcePickerView.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitField.h"
#include "ui/kit/KitSegmentedControl.h"
#include "ui/kit/OverlayScrollBar.h"
#include "windows/shell/PlainControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;
using Tab = SourcePickerController::Tab;

namespace {

DisplayItem display(const QString &id, bool isMain)
{
    return DisplayItem{id, id, isMain};
}

WindowItem window(quint64 id, const QString &title, const QString &app, qint32 pid = 100)
{
    return WindowItem{id, title, app, app, pid};
}

// Two monitors (the second main), three windows of two applications.
AvailableContent fixtureContent()
{
    AvailableContent content;
    content.displays = {display("HDMI-1", false), display("DP-1", true)};
    content.displayFrames.insert("HDMI-1", QRect(0, 0, 800, 600));
    content.displayFrames.insert("DP-1", QRect(800, 0, 1920, 1080));
    content.windows = {window(11, "Checkout – Shop", "firefox", 100),
                       window(12, "", "firefox", 100), window(21, "notes.txt", "Gedit", 200)};
    content.applications = {AppItem{"firefox", "firefox", 100, 2},
                            AppItem{"Gedit", "org.gnome.Gedit", 200, 1}};
    return content;
}

CaptureSource source(const WindowItem &item)
{
    return CaptureSource{item};
}

TEST(SourcePickerRestore, KeepsFreshItemsOrFallsBackToTheRememberedKeyThenTheMainDisplay)
{
    const AvailableContent content = fixtureContent();
    const CaptureSource checkout = source(content.windows[0]);
    // The same window, listed under another id before this listing (a
    // window that was closed and opened again with the same title).
    const CaptureSource staleCheckout = source(window(99, "Checkout – Shop", "firefox", 55));
    const CaptureSource gone = source(window(98, "Closed", "firefox", 100));
    const CaptureSource mainDisplay{content.displays[1]};

    struct Case
    {
        const char *name;
        std::optional<CaptureSource> selected;
        QString remembered;
        Tab tab;
        SourcePickerController::Restored expected;
    };
    const QList<Case> cases = {
        {"remembered window",
         std::nullopt,
         "window:firefox:Checkout – Shop",
         Tab::displays,
         {checkout, Tab::windows}},
        {"remembered application",
         std::nullopt,
         "app:org.gnome.Gedit",
         Tab::displays,
         {CaptureSource{content.applications[1]}, Tab::apps}},
        {"remembered display",
         std::nullopt,
         "display:HDMI-1",
         Tab::apps,
         {CaptureSource{content.displays[0]}, Tab::displays}},
        {"nothing remembered: main display, tab kept",
         std::nullopt,
         "",
         Tab::apps,
         {mainDisplay, Tab::apps}},
        {"retitled window no longer matches",
         std::nullopt,
         "window:firefox:Checkout – Old",
         Tab::displays,
         {mainDisplay, Tab::displays}},
        {"selection still listed stays, as the fresh item",
         staleCheckout,
         "app:org.gnome.Gedit",
         Tab::displays,
         {checkout, Tab::displays}},
        {"selection gone: remembered key again",
         gone,
         "window:Gedit:notes.txt",
         Tab::displays,
         {source(content.windows[2]), Tab::windows}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            SourcePickerController::restoreSelection(content, c.selected, c.remembered, c.tab),
            c.expected);
    }

    AvailableContent noMain = content;
    noMain.displays[1].isMain = false;
    EXPECT_EQ(
        SourcePickerController::restoreSelection(noMain, std::nullopt, "", Tab::displays).selected,
        CaptureSource{noMain.displays[0]});
    const SourcePickerController::Restored empty =
        SourcePickerController::restoreSelection(AvailableContent(), gone, "", Tab::windows);
    EXPECT_EQ(empty.selected, std::nullopt);
    EXPECT_EQ(empty.tab, Tab::windows);
}

TEST(SourcePickerFilter, MatchesNamesAndTitlesIgnoringCaseButNotAccents)
{
    const WindowItem untitled = window(1, "", "firefox");
    const WindowItem cafe = window(2, "Café menu", "Gedit");
    const AppItem gedit{"Gedit", "org.gnome.Gedit", 200, 1};
    struct Case
    {
        QString filter;
        bool untitledPasses;
        bool cafePasses;
        bool geditPasses;
    };
    const QList<Case> cases = {
        {"", true, true, true},
        {"FIRE", true, false, false},      // the application's name, any case
        {"untitled", false, false, false}, // the placeholder is not the title
        {"café", false, true, false},
        {"cafe", false, false, false},   // accents count
        {"gnome", false, false, true},   // the bundle id on the Apps tab only
        {" gedit", false, false, false}, // used as typed, not trimmed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        EXPECT_EQ(SourcePickerController::passesFilter(untitled, c.filter), c.untitledPasses);
        EXPECT_EQ(SourcePickerController::passesFilter(cafe, c.filter), c.cafePasses);
        EXPECT_EQ(SourcePickerController::passesFilter(gedit, c.filter), c.geditPasses);
    }
    EXPECT_EQ(SourcePickerController::tabFromTitle("Windows"), Tab::windows);
    EXPECT_EQ(SourcePickerController::tabFromTitle("windows"), std::nullopt);
}

// Lists the content again and waits until the listing is in.
void loadAndWait(SourcePickerController &picker)
{
    picker.load();
    ASSERT_TRUE(test::waitFor([&] { return !picker.loading(); }));
}

class SourcePickerTest : public test::ModelFixture
{
protected:
    SourcePickerTest()
    {
        capture.content = fixtureContent();
        permissions.granted[PermissionKind::screenRecording] = true;
    }

    std::unique_ptr<SourcePickerController> makePicker()
    {
        return std::make_unique<SourcePickerController>(
            model().recording(), model().library(),
            SourcePickerController::Environment{[this] { ++closes; }, &timers});
    }

    void rememberSource(const QString &key)
    {
        Project project = makeProject("Shop");
        project.sourceKey = key;
        model().library().setProjects({project});
        model().library().setActiveProjectID(project.id);
    }

    int closes = 0;
};

// The picker's rules over the model with a fixed desktop to list.
class SourcePickerRulesTest : public SourcePickerTest
{};

TEST_F(SourcePickerRulesTest, ListsRowsOfEachTabAsShown)
{
    auto picker = makePicker();
    loadAndWait(*picker);
    ASSERT_EQ(picker->area(), SourcePickerController::Area::list);
    const auto texts = [&] {
        QStringList lines;
        for (const SourcePickerController::Row &row : picker->rows())
            lines.append(row.title + " | " + row.subtitle);
        return lines;
    };
    EXPECT_EQ(texts(), QStringList({"HDMI-1 | 800×600", "DP-1  (main) | 1920×1080"}));
    picker->setTab(Tab::windows);
    EXPECT_EQ(texts(), QStringList({"Checkout – Shop | firefox", "(untitled window) | firefox",
                                    "notes.txt | Gedit"}));
    picker->setTab(Tab::apps);
    EXPECT_EQ(texts(),
              QStringList({"firefox | firefox · 2 windows", "Gedit | org.gnome.Gedit · 1 window"}));
    picker->setFilter("gnome");
    EXPECT_EQ(texts(), QStringList({"Gedit | org.gnome.Gedit · 1 window"}));
    // The filter hides rows, never the selection.
    EXPECT_EQ(picker->selected(), CaptureSource{capture.content.displays[1]});
}

TEST_F(SourcePickerRulesTest, FirstLoadSelectsTheProjectsWindowAndARefreshFollowsItsNewId)
{
    rememberSource("window:firefox:Checkout – Shop");
    auto picker = makePicker();
    loadAndWait(*picker);
    EXPECT_EQ(picker->tab(), Tab::windows);
    EXPECT_EQ(picker->selected(), source(capture.content.windows[0]));
    EXPECT_EQ(picker->selectionLabel(), "Window “Checkout – Shop” of firefox");
    EXPECT_EQ(SourcePickerController::sourceSymbol(*picker->selected()), "macwindow");

    // The window came back under another id: a start must reach that one.
    capture.content.windows[0].window = 77;
    picker->setTab(Tab::displays);
    loadAndWait(*picker);
    EXPECT_EQ(picker->selected(), source(capture.content.windows[0]));
    EXPECT_EQ(picker->tab(), Tab::displays);

    picker->startSelected();
    EXPECT_EQ(closes, 1);
    // The window is closed before the recording starts.
    EXPECT_EQ(model().activeRecording().recordingState(), RecordingState::idle);
    ASSERT_TRUE(
        test::waitFor([&] { return model().activeRecording().activeSource().has_value(); }));
    EXPECT_EQ(std::get<WindowItem>(model().activeRecording().activeSource()->item).window, 77u);
}

TEST_F(SourcePickerRulesTest, StartsOnlyWithAChoiceAndPointsAfterThePause)
{
    auto picker = makePicker();
    EXPECT_EQ(picker->area(), SourcePickerController::Area::nothing);
    picker->startSelected();
    EXPECT_EQ(closes, 0);

    picker->pickOnScreen();
    EXPECT_EQ(closes, 1);
    timers.advance(SourcePickerController::pointingPause - 0.05);
    EXPECT_EQ(capture.picks, 0);
    timers.advance(0.1);
    EXPECT_EQ(capture.picks, 1);
}

TEST_F(SourcePickerTest, AFailedListingSaysWhyAndTryAgainBringsTheListBack)
{
    auto picker = makePicker();
    loadAndWait(*picker);
    capture.loadError = "The X server went away";
    loadAndWait(*picker);
    EXPECT_EQ(picker->area(), SourcePickerController::Area::error);
    EXPECT_EQ(picker->loadError(), "The X server went away");
    // The earlier lists and choice are kept for the next success.
    EXPECT_TRUE(picker->content().has_value());

    permissions.granted[PermissionKind::screenRecording] = false;
    loadAndWait(*picker);
    EXPECT_EQ(picker->loadError(), model().recording().screenRecordingMissingText());
    EXPECT_TRUE(picker->loadError()->contains("X display"));

    capture.loadError.reset();
    permissions.granted[PermissionKind::screenRecording] = true;
    loadAndWait(*picker);
    EXPECT_EQ(picker->area(), SourcePickerController::Area::list);
    EXPECT_EQ(picker->loadError(), std::nullopt);
}

TEST_F(SourcePickerTest, WindowStartsWithReturnAndClosesWithEsc)
{
    rememberSource("app:org.gnome.Gedit");
    SourcePickerView view(model().recording(), model().library(), &timers);
    view.show();
    ASSERT_TRUE(test::waitFor([&] { return view.list()->count() == 2; }));
    EXPECT_EQ(view.tabs()->currentIndex(), int(Tab::apps));
    EXPECT_TRUE(view.filterField()->isVisibleTo(&view));
    EXPECT_EQ(view.list()->currentRow(), 1);
    EXPECT_EQ(view.selectionLabel()->text(), "App Gedit (org.gnome.Gedit)");

    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(model().activeRecording().recordingState(), RecordingState::idle);

    // Each showing starts afresh on the first tab until the listing is in.
    view.show();
    EXPECT_EQ(view.tabs()->currentIndex(), int(Tab::displays));
    EXPECT_FALSE(view.filterField()->isVisibleTo(&view));
    ASSERT_TRUE(test::waitFor([&] { return !view.pickerController().loading(); }));
    EXPECT_EQ(view.tabs()->currentIndex(), int(Tab::apps));
    QTest::mouseClick(view.tabs(), Qt::LeftButton, {},
                      view.tabs()->segmentRect(int(Tab::displays)).center());
    ASSERT_EQ(view.list()->count(), 2);
    // The application stays chosen on another tab; no display row is marked.
    EXPECT_TRUE(view.list()->selectedItems().isEmpty());
    view.list()->setCurrentRow(0);
    EXPECT_EQ(view.pickerController().selected(), CaptureSource{capture.content.displays[0]});
    QTest::keyClick(view.list(), Qt::Key_Return);
    EXPECT_FALSE(view.isVisible());
    ASSERT_TRUE(test::waitFor(
        [&] { return model().activeRecording().recordingState() == RecordingState::recording; }));
    EXPECT_EQ(model().activeRecording().activeSource(), CaptureSource{capture.content.displays[0]});
}

} // namespace

TEST_F(SourcePickerTest, ListingAndFailureShowOnlyTheKitsControls)
{
    SourcePickerView view(model().recording(), model().library(), &timers);
    view.show();
    ASSERT_TRUE(test::waitFor([&] { return view.shownArea() == view.list(); }));
    for (int tab = 0; tab < view.tabs()->count(); ++tab) {
        SCOPED_TRACE(tab);
        QTest::mouseClick(view.tabs(), Qt::LeftButton, {}, view.tabs()->segmentRect(tab).center());
        EXPECT_EQ(view.pickerController().tab(), Tab(tab));
        EXPECT_EQ(test::plainControls(&view), QStringList());
        EXPECT_EQ(test::textsOffTheScale(&view), QStringList());
    }
    // The list scrolls with the kit's bar, never the style's.
    EXPECT_NE(view.list()->findChild<OverlayScrollBar *>(), nullptr);

    capture.loadError = "The X server went away";
    view.refreshButton()->click();
    ASSERT_TRUE(test::waitFor([&] { return view.shownArea() != view.list(); }));
    ASSERT_TRUE(test::waitFor([&] { return view.tryAgainButton()->isVisible(); }));
    EXPECT_EQ(test::plainControls(&view), QStringList());
    EXPECT_EQ(test::textsOffTheScale(&view), QStringList());
}
