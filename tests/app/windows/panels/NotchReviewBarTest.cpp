#include "ui/notch/NotchReviewBar.h"
#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelNotchPort.h"
#include "app/recording/ActiveRecording.h"
#include "support/ModelFixture.h"
#include "ui/notch/NotchPanelWindow.h"
#include "ui/notch/NotchPlacement.h"
#include "ui/notch/NotchReviewView.h"
#include "windows/panels/PanelCollaborators.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tollix;

TEST(NotchPlacement, TheBarHangsFromTheTopCentreOfThePrimaryScreen)
{
    struct Case
    {
        const char *name;
        QList<QRectF> screens;
        bool expanded;
        std::optional<QRectF> frame;
    };
    const QRectF primary(0, 0, 1920, 1080);
    const QRectF right(1920, 0, 2560, 1440);
    const QRectF leftOfPrimary(-1280, 200, 1280, 1024);
    const Case cases[] = {
        {"one screen, collapsed", {primary}, false, QRectF(881, 0, 158, 28)},
        {"one screen, expanded", {primary}, true, QRectF(640, 0, 640, 384)},
        // The primary is listed first; a second screen never takes the bar.
        {"primary on the left", {primary, right}, true, QRectF(640, 0, 640, 384)},
        {"primary on the right", {right, primary}, false, QRectF(3121, 0, 158, 28)},
        {"primary below another's top",
         {QRectF(0, 300, 1600, 900), leftOfPrimary},
         false,
         QRectF(721, 300, 158, 28)},
        {"a primary elsewhere", {leftOfPrimary, primary}, true, QRectF(-960, 200, 640, 384)},
        {"no screens", {}, false, std::nullopt},
        {"an empty primary", {QRectF(), primary}, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRectF> screen = NotchPlacement::notchScreen(c.screens);
        ASSERT_EQ(screen.has_value(), c.frame.has_value());
        if (screen) {
            EXPECT_EQ(NotchPlacement::frame(*screen, c.expanded), *c.frame);
        }
    }
}

class NotchBar : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        model().library().setSessions({session});
        settings.setAiProviderID(QStringLiteral("agent"));
    }

    NotchReviewBar::Environment environment()
    {
        NotchReviewBar::Environment env;
        env.timers = &timers;
        env.clock = &clock;
        env.screens = [this] { return screens; };
        env.pointer = [this] { return pointer; };
        env.animate = false;
        return env;
    }

    // Onboarding done and the agent's check passed: analysis can run.
    void makeAnalysisReady()
    {
        configureProvider();
        model().analysis().setAnalysisAgentPreflightPassed(true);
    }

    // Lets the bar's queued refresh run.
    void settle() { QCoreApplication::processEvents(); }

    Session session = writeSession("Session", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    QList<QRectF> screens{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)};
    QPointF pointer{10, 900};
    ModelNotchPort port{model()};
};

TEST_F(NotchBar, ShowsOnceAnalysisCanRunAndFollowsTheSettingAndTheScreens)
{
    NotchReviewBar bar(test::notchCollaborators(model(), port), environment());
    EXPECT_EQ(bar.state(), NotchReviewBar::State::hidden);

    makeAnalysisReady();
    settle();
    ASSERT_EQ(bar.state(), NotchReviewBar::State::collapsed);
    EXPECT_EQ(bar.frame(), QRectF(881, 0, 158, 28));
    EXPECT_EQ(bar.panel()->geometry(), QRect(881, 0, 158, 28));

    // Expanded, then the setting goes off: hidden at once, every flag cleared.
    bar.hoverChanged(true);
    bar.ui().setEditing(true);
    bar.ui().setModal(true);
    settings.setShowNotchReview(false);
    settle();
    EXPECT_EQ(bar.state(), NotchReviewBar::State::hidden);
    EXPECT_FALSE(bar.ui().expanded());
    EXPECT_FALSE(bar.ui().editing());
    EXPECT_FALSE(bar.ui().modal());

    settings.setShowNotchReview(true);
    settle();
    ASSERT_EQ(bar.state(), NotchReviewBar::State::collapsed);
    EXPECT_FALSE(bar.panel()->view()->reviewModel().selectedID());

    // A new arrangement re-places the bar, keeping it open.
    bar.hoverChanged(true);
    screens = {QRectF(1920, 0, 2560, 1440), QRectF(0, 0, 1920, 1080)};
    bar.refresh();
    EXPECT_EQ(bar.state(), NotchReviewBar::State::expanded);
    EXPECT_EQ(bar.frame(), QRectF(2880, 0, 640, 384));

    // No screen left: torn down; one back: collapsed again.
    screens.clear();
    bar.refresh();
    EXPECT_EQ(bar.state(), NotchReviewBar::State::hidden);
    screens = {QRectF(0, 0, 1920, 1080)};
    bar.refresh();
    EXPECT_EQ(bar.state(), NotchReviewBar::State::collapsed);

    // Analysis no longer possible: hidden.
    model().analysis().setAnalysisAgentPreflightPassed(false);
    settle();
    EXPECT_EQ(bar.state(), NotchReviewBar::State::hidden);
}

TEST_F(NotchBar, GrowsUnderThePointerAndShrinksAfterItLeavesUnlessTheUserIsBusyThere)
{
    makeAnalysisReady();
    NotchReviewBar bar(test::notchCollaborators(model(), port), environment());
    ASSERT_EQ(bar.state(), NotchReviewBar::State::collapsed);

    bar.hoverChanged(true);
    EXPECT_EQ(bar.state(), NotchReviewBar::State::expanded);
    EXPECT_EQ(bar.frame(), QRectF(640, 0, 640, 384));

    // Leaving and coming back within the delay keeps it open.
    bar.hoverChanged(false);
    pass(0.2);
    bar.hoverChanged(true);
    pass(0.5);
    EXPECT_EQ(bar.state(), NotchReviewBar::State::expanded);

    bar.hoverChanged(false);
    pass(0.15);
    EXPECT_EQ(bar.state(), NotchReviewBar::State::expanded);
    pass(0.1);
    EXPECT_EQ(bar.state(), NotchReviewBar::State::collapsed);
    EXPECT_EQ(bar.frame(), QRectF(881, 0, 158, 28));

    struct Case
    {
        const char *name;
        bool modal;
        QPointF pointerWhenDone;
        NotchReviewBar::State after;
    };
    const Case cases[] = {
        {"typing ends outside", false, QPointF(10, 900), NotchReviewBar::State::collapsed},
        {"typing ends inside", false, QPointF(900, 100), NotchReviewBar::State::expanded},
        {"confirmation ends outside", true, QPointF(10, 900), NotchReviewBar::State::collapsed},
        {"confirmation ends inside", true, QPointF(900, 100), NotchReviewBar::State::expanded},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bar.hoverChanged(true);
        if (c.modal)
            bar.ui().setModal(true);
        else
            bar.ui().setEditing(true);
        bar.hoverChanged(false);
        pass(1);
        EXPECT_EQ(bar.state(), NotchReviewBar::State::expanded);
        pointer = c.pointerWhenDone;
        bar.ui().resetInteraction();
        bar.editingEnded();
        EXPECT_EQ(bar.state(), c.after);
        bar.hoverChanged(false);
        pass(0.3);
        ASSERT_EQ(bar.state(), NotchReviewBar::State::collapsed);
    }
}

TEST_F(NotchBar, TheRecordingStateReplacesWithoutChangingTheState)
{
    makeAnalysisReady();
    NotchReviewBar bar(test::notchCollaborators(model(), port), environment());
    bar.hoverChanged(true);
    model().activeRecording().setRecordingState(RecordingState::recording);
    settle();
    EXPECT_EQ(bar.state(), NotchReviewBar::State::expanded);
    EXPECT_EQ(bar.frame(), QRectF(640, 0, 640, 384));
}
