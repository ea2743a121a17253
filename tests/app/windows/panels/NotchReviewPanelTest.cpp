#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelNotchPort.h"
#include "model/AgentCLI.h"
#include "ports/FakeNotchPort.h"
#include "support/ModelFixture.h"
#include "ui/notch/NotchReviewModel.h"
#include "ui/notch/NotchReviewView.h"
#include "ui/notch/NotchUIState.h"
#include "windows/panels/PanelCollaborators.h"
#include "windows/shell/PixelContrast.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;

class NotchPanel : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        model().library().setSessions({session});
        ui.onEditingEnded = [this] { ++editingEnded; };
    }

    BugCapture analysed(qint64 number, const QString &title)
    {
        BugCapture capture = addCapture(session, number, BugStatus::analyzed());
        BugReport report;
        report.title = title;
        capture.report = report;
        model().library().updateBug(capture);
        return capture;
    }

    void setStatus(const BugCapture &capture, const BugStatus &status)
    {
        BugCapture changed = *model().library().bug(capture.id);
        changed.status = status;
        model().library().updateBug(changed);
    }

    NotchReviewModel::Collaborators collaborators()
    {
        return test::notchCollaborators(model(), port);
    }

    Session session = writeSession("Session", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    NotchUIState ui;
    int editingEnded = 0;
    ModelNotchPort port{model()};
};

// The panel's rules with a fake of its port holding the reports shown.
class NotchPanelRules : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        model().library().setSessions({session});
        ui.onEditingEnded = [this] { ++editingEnded; };
    }

    BugCapture add(qint64 number, const BugStatus &status = BugStatus::analyzed())
    {
        return addCapture(session, number, status);
    }

    BugCapture analysed(qint64 number, const QString &title)
    {
        BugCapture capture = add(number, BugStatus::analyzed());
        BugReport report;
        report.title = title;
        capture.report = report;
        model().library().updateBug(capture);
        return capture;
    }

    QList<qint64> listedNumbers(const NotchReviewModel &review)
    {
        QList<qint64> numbers;
        for (const CaptureSummary &capture : review.captures())
            numbers.append(capture.number);
        return numbers;
    }

    NotchReviewModel::Collaborators collaborators()
    {
        return test::notchCollaborators(model(), port);
    }
    bool stored(const BugCapture &capture) { return model().library().bug(capture.id).has_value(); }

    const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    Session session = writeSession("Session", start);
    test::FakeNotchPort port;
    NotchUIState ui;
    int editingEnded = 0;
};

TEST_F(NotchPanelRules, ListsTheNewestTwentyFourWithTheHigherNumberFirstOnEqualDates)
{
    NotchReviewModel review(collaborators(), ui, clock);
    for (qint64 number = 1; number <= 30; ++number)
        add(number);
    QList<qint64> expected;
    for (qint64 number = 30; number > 6; --number)
        expected.append(number);
    EXPECT_EQ(listedNumbers(review), expected);

    QList<CaptureSummary> same;
    for (qint64 number : {4, 9, 7}) {
        BugCapture capture;
        capture.number = number;
        capture.createdAt = start;
        same.append(capture);
    }
    BugCapture newer;
    newer.number = 1;
    newer.createdAt = start.addSecs(1);
    same.append(newer);
    QList<qint64> order;
    for (const CaptureSummary &capture : NotchReviewModel::listed(same))
        order.append(capture.number);
    EXPECT_EQ(order, (QList<qint64>{1, 9, 7, 4}));
}

TEST_F(NotchPanel, OpeningShowsTheNewestUnseenReportAndCountsItSeen)
{
    NotchReviewModel review(collaborators(), ui, clock);
    const BugCapture older = analysed(1, "Older report");
    const BugCapture report = analysed(2, "Save fails");
    const BugCapture running = addCapture(session, 3, BugStatus::analyzing());
    model().analysis().setAnalysisActiveBugID(running.id);
    EXPECT_EQ(review.newCountText(), "2 new");
    EXPECT_TRUE(review.showsAnalyzing());
    // Nothing chosen yet: the newest shows.
    EXPECT_EQ(review.selectedCapture()->id, running.id);

    ui.setExpanded(true);
    EXPECT_EQ(review.selectedID(), report.id);
    EXPECT_FALSE(review.isNew(*model().library().bug(report.id)));
    EXPECT_EQ(review.newCountText(), "1 new");

    // The analysis finishing under a selection makes it new until chosen again.
    review.select(running.id);
    setStatus(running, BugStatus::analyzed());
    EXPECT_TRUE(review.isNew(*model().library().bug(running.id)));
    EXPECT_EQ(review.newCountText(), "2 new");
    review.select(older.id);
    review.select(running.id);
    EXPECT_EQ(review.newCountText(), std::nullopt);

    // Closing forgets the choice; opening with nothing new shows the first.
    ui.setExpanded(false);
    EXPECT_EQ(review.selectedID(), std::nullopt);
    ui.setExpanded(true);
    EXPECT_EQ(review.selectedID(), running.id);
}

TEST_F(NotchPanelRules, AFirstRowStillBeingProcessedIsShownButNotCountedSeen)
{
    NotchReviewModel review(collaborators(), ui, clock);
    const BugCapture queued = add(1, BugStatus::queued());
    ui.setExpanded(true);
    EXPECT_EQ(review.selectedID(), queued.id);
    EXPECT_FALSE(port.seen.contains(queued.id));
}

TEST_F(NotchPanelRules, RowsSayWhereEachCaptureStands)
{
    clock.setNow(start.addSecs(3 * 3600 + 10));
    NotchReviewModel review(collaborators(), ui, clock);
    struct Case
    {
        BugStatus status;
        const char *symbol;
        const char *text;
    };
    const Case cases[] = {
        {BugStatus::saving(), "arrow.down.circle.dotted", "saving"},
        {BugStatus::queued(), "clock", "queued"},
        {BugStatus::savedForLater(), "bookmark", "3 hr. ago"},
        {BugStatus::waitingForProvider(), "key.slash", "waiting for AI"},
        {BugStatus::analyzing(), "circle.dotted", "analyzing"},
        {BugStatus::analyzed(), "checkmark.circle.fill", "3 hr. ago"},
        {BugStatus::failed("Timed out"), "exclamationmark.triangle.fill", "3 hr. ago"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        BugCapture capture;
        capture.number = 1;
        capture.createdAt = start.addSecs(10);
        capture.status = c.status;
        EXPECT_EQ(NotchReviewModel::rowStatusSymbol(c.status), c.symbol);
        EXPECT_EQ(review.rowStatusText(capture), c.text);
    }
    const QDateTime now = start;
    EXPECT_EQ(NotchReviewModel::relativeAge(now.addSecs(-5), now), "5 sec. ago");
    EXPECT_EQ(NotchReviewModel::relativeAge(now.addSecs(-60), now), "1 min. ago");
    EXPECT_EQ(NotchReviewModel::relativeAge(now.addDays(-1), now), "1 day ago");
    EXPECT_EQ(NotchReviewModel::relativeAge(now.addDays(-3), now), "3 days ago");
    EXPECT_EQ(NotchReviewModel::relativeAge(now.addSecs(90), now), "in 1 min.");

    BugCapture untitled;
    untitled.number = 4;
    EXPECT_EQ(NotchReviewModel::rowTitle(untitled), "Item #4");
    untitled.report = BugReport{};
    EXPECT_EQ(NotchReviewModel::rowTitle(untitled), "Bug #4");
    untitled.report->title = QStringLiteral("Menu flickers");
    EXPECT_EQ(NotchReviewModel::rowTitle(untitled), "Menu flickers");
}

TEST_F(NotchPanelRules, DeletingMovesTheSelectionOnlyWhenTheShownCaptureGoes)
{
    NotchReviewModel review(collaborators(), ui, clock);
    const BugCapture first = analysed(1, "One");
    const BugCapture second = analysed(2, "Two");
    const BugCapture third = analysed(3, "Three");

    // Cancelled: nothing deleted, the bar hears that the confirmation ended.
    review.requestDelete(second.id);
    EXPECT_TRUE(ui.modal());
    review.cancelDelete();
    EXPECT_FALSE(ui.modal());
    EXPECT_EQ(editingEnded, 1);
    EXPECT_TRUE(stored(second));

    review.select(first.id);
    review.requestDelete(second.id);
    review.confirmDelete(second.id);
    EXPECT_FALSE(stored(second));
    EXPECT_EQ(review.selectedID(), first.id);
    EXPECT_FALSE(ui.modal());

    review.requestDelete(first.id);
    review.confirmDelete(first.id);
    EXPECT_EQ(review.selectedID(), third.id);
    review.confirmDelete(third.id);
    EXPECT_EQ(review.selectedID(), std::nullopt);
    EXPECT_EQ(review.selectedCapture(), std::nullopt);
}

TEST_F(NotchPanelRules, FocusTellsTheBarWhenTypingStartsAndEnds)
{
    NotchReviewModel review(collaborators(), ui, clock);
    const BugCapture capture = analysed(1, "One");
    const BugCapture other = analysed(2, "Two");
    review.select(capture.id);
    review.setFocus(NotchField::title());
    EXPECT_TRUE(ui.editing());
    review.setFocus(NotchField::step(2));
    EXPECT_EQ(editingEnded, 0);
    // Another selection drops the focus.
    review.select(other.id);
    EXPECT_FALSE(ui.editing());
    EXPECT_EQ(review.focus(), std::nullopt);
    EXPECT_EQ(editingEnded, 1);
    EXPECT_FALSE(NotchField::step(1) == NotchField::step(2));
    EXPECT_FALSE(NotchField::step(0) == NotchField::title());
}

TEST_F(NotchPanel, TheHeaderNamesTheModelThatAnalyses)
{
    NotchReviewModel review(collaborators(), ui, clock);
    struct Case
    {
        const char *provider;
        const char *agent;
        const char *agentModel;
        const char *shown;
    };
    const Case cases[] = {
        {"gemini", "", "", "gemini-2.5-pro"},
        {"openai", "", "", "gpt-5"},
        {"agent", "claude", "sonnet", "sonnet"},
        {"agent", "claude", "", nullptr},
        {"agent", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.provider);
        settings.setAiProviderID(QString::fromUtf8(c.provider));
        settings.setAnalysisAgentID(QString::fromUtf8(c.agent));
        settings.setAnalysisAgentModel(QString::fromUtf8(c.agentModel));
        if (c.shown)
            EXPECT_EQ(review.modelName(), c.shown);
        else
            EXPECT_EQ(review.modelName(), AgentCLI::find(u"claude")->name);
    }
}

TEST_F(NotchPanel, TheViewListsRowsShowsTheEmptyStateAndConfirmsDeletion)
{
    NotchReviewView view(collaborators(), ui, clock, nullptr);
    view.resize(640, 384);
    view.show();
    ui.setExpanded(true);
    EXPECT_TRUE(view.rows().isEmpty());
    EXPECT_EQ(view.editorView(), nullptr);

    const BugCapture capture = analysed(1, "Save fails");
    EXPECT_EQ(view.rows().size(), 1);
    ASSERT_NE(view.editorView(), nullptr);
    EXPECT_EQ(view.editorView()->bugID(), capture.id);

    view.askToDelete(capture.id);
    ASSERT_TRUE(view.confirmation()->isVisibleTo(&view));
    auto *remove = view.confirmation()->findChild<QPushButton *>("confirmDelete");
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_FALSE(model().library().bug(capture.id));
    EXPECT_FALSE(view.confirmation()->isVisibleTo(&view));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.rows().isEmpty());
    EXPECT_EQ(view.editorView(), nullptr);
}

TEST_F(NotchPanel, TheOpenBarStaysDarkBehindItsListAndReportOnceItShows)
{
    // Inside a window of its own, as the bar shows it.
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    auto *view = new NotchReviewView(collaborators(), ui, clock, nullptr, &window);
    ui.setExpanded(true);
    window.resize(640, 384);
    view->resize(window.size());
    window.show();
    analysed(1, "Save fails");
    QCoreApplication::processEvents();

    // The list's column and the report's both stand on the bar's backdrop.
    const QImage shown = window.grab().toImage();
    for (const QPoint at : {QPoint(116, 300), QPoint(436, 300)})
        EXPECT_GE(qAlpha(shown.pixel(at)), 230) << at.x() << "," << at.y();
}

TEST_F(NotchPanel, TheRowMenuIsDarkLikeThePanelAndReads)
{
    const std::unique_ptr<QMenu> menu(NotchReviewView::makeRowMenu(1));
    menu->ensurePolished();
    const QPalette &palette = menu->palette();
    const QColor fill = palette.color(QPalette::Window);
    EXPECT_LT(fill.lightnessF(), 0.25) << fill.name().toStdString();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        EXPECT_GE(test::contrastRatio(palette.color(role), fill), 4.5) << int(role);
    }
    EXPECT_GE(test::contrastRatio(palette.color(QPalette::HighlightedText),
                                  palette.color(QPalette::Highlight)),
              4.5);
}
