#include "support/ModelFixture.h"
#include "support/SourcesOverModel.h"

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelProjectWindowPort.h"
#include "ui/project/CapturesPanel.h"
#include "ui/project/CapturesPanelWidget.h"
#include "ui/project/ProjectSidebarView.h"
#include "ui/project/ProjectWindow.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// The project window off screen on the Captures section of a project with
// one done capture and thirty saved ones, more than the page shows at once.
class CapturesPanelWidgetTest : public test::ModelFixture
{
protected:
    CapturesPanelWidgetTest()
    {
        const Project project = makeProject(QStringLiteral("Storefront"));
        model().library().setProjects({project});
        model().library().setActiveProjectID(project.id);
        const Session session = writeSession("Session", clock.now().addSecs(-36000), project.id);
        model().library().setSessions({session});
        done = addCapture(session, 1, BugStatus::analyzed());
        for (int n = 2; n <= 31; ++n)
            addCapture(session, n, BugStatus::savedForLater());
        ProjectWindow::Environment environment;
        environment.clock = &clock;
        environment.timers = &timers;
        environment.toasts = &toasts;
        port = std::make_unique<ModelProjectWindowPort>(model());
        window =
            std::make_unique<ProjectWindow>(test::projectWindowOver(model(), *port), environment);
        window->resize(760, 520);
        window->show();
        QApplication::setActiveWindow(window.get());
        window->showSection(ProjectSection::captures);
    }

    CapturesPanelWidget &widget() { return *window->capturesWidget(); }
    CapturesPanel &panel() { return *window->capturesPanel(); }
    void click(const QRectF &rect)
    {
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(&widget(), Qt::LeftButton, {}, rect.center().toPoint());
    }

    BugCapture done;
    std::unique_ptr<ModelProjectWindowPort> port;
    std::unique_ptr<ProjectWindow> window;
};

TEST_F(CapturesPanelWidgetTest, OpensWithTheKeyboardOnTheFirstCapture)
{
    ASSERT_TRUE(window->capturesPanel());
    EXPECT_TRUE(panel().hasKeyboardFocus());
    ASSERT_TRUE(panel().focusedItem());
    EXPECT_EQ(panel().focusedItem()->kind, CapturesFocusItem::Kind::saved);

    // Keys typed into the page move the highlight and scroll just enough.
    auto *scroll = widget().parentWidget()->parentWidget();
    auto *area = qobject_cast<QScrollArea *>(scroll);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    QTest::keyClick(&widget(), 'G');
    EXPECT_EQ(panel().focusedItem(), panel().focusItems().last());
    const QRectF last = widget().itemRect(*panel().focusedItem());
    const int value = area->verticalScrollBar()->value();
    EXPECT_GT(value, 0);
    EXPECT_GE(value + area->viewport()->height(), int(last.bottom()));
    QTest::keyClick(&widget(), 'k');
    EXPECT_EQ(area->verticalScrollBar()->value(), value) << "the row above is in view already";

    // Escape reaches the window, which closes the page's menu first.
    QTest::keyClick(&widget(), 'o');
    EXPECT_EQ(panel().orderMenu(), CaptureGroup::savedForLater);
    QTest::keyClick(&widget(), Qt::Key_Escape);
    EXPECT_FALSE(panel().orderMenu());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(CapturesPanelWidgetTest, ClicksOnHeadersButtonsAndRows)
{
    click(widget().itemRect(CapturesFocusItem::toggle(CaptureGroup::done)));
    EXPECT_TRUE(panel().isOpen(CaptureGroup::done));
    click(widget().chevronRect(CaptureGroup::savedForLater));
    EXPECT_FALSE(panel().isOpen(CaptureGroup::savedForLater));

    click(widget().orderButtonRect(CaptureGroup::done));
    ASSERT_EQ(panel().orderMenu(), CaptureGroup::done);
    click(widget().orderButtonRect(CaptureGroup::done));
    EXPECT_FALSE(panel().orderMenu()) << "the same button closes it";
    click(widget().orderButtonRect(CaptureGroup::done));
    click(widget().menuEntryRect(CaptureOrder::project));
    EXPECT_EQ(panel().order(CaptureGroup::done), CaptureOrder::project);
    EXPECT_EQ(panel().order(CaptureGroup::inProgress), CaptureOrder::date);
    EXPECT_FALSE(panel().orderMenu());

    int requests = 0;
    QObject::connect(&model(), &AppModel::bugsWindowRequested, [&] { ++requests; });
    click(widget().itemRect(CapturesFocusItem::row(done.id)));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(model().bugList().selectedBugID(), done.id);
}

TEST_F(CapturesPanelWidgetTest, OtherSectionsShowTheirHeadingAndTheSidebarFollowsTheState)
{
    window->state().setSection(ProjectSection::privacy);
    EXPECT_FALSE(window->capturesPanel()) << "the page is rebuilt each time it is shown";
    QTest::mouseClick(window->sidebar(), Qt::LeftButton, {},
                      window->sidebar()->rowRect(ProjectSection::captures).center());
    EXPECT_EQ(window->state().section(), ProjectSection::captures);
    ASSERT_TRUE(window->capturesPanel());
    EXPECT_FALSE(window->capturesPanel()->isOpen(CaptureGroup::done)) << "its state starts over";
}

} // namespace
