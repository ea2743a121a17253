// The capture bar's port over the model: what the bar reads and hears.

#include "support/ModelFixture.h"

#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelCaptureBarPort.h"
#include "app/problems/ProblemsController.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

using CaptureBarPortOverTheModel = ModelFixture;

TEST_F(CaptureBarPortOverTheModel, SetupIsFinishedOnlyWhenCompletedAndPastThePermissions)
{
    ModelCaptureBarPort port(model());
    QSignalSpy changed(&port, &CaptureBarPort::setupFinishedChanged);
    struct Case
    {
        bool completed;
        bool atPermissions;
        bool finished;
    };
    const Case cases[] = {
        {false, false, false},
        {true, false, true},
        {true, true, false},
        {false, true, false},
    };
    for (const Case &c : cases) {
        settings.setHasCompletedOnboarding(c.completed);
        settings.setOnboardingAtPermissions(c.atPermissions);
        EXPECT_EQ(port.setupFinished(), c.finished) << c.completed << c.atPermissions;
    }
    EXPECT_GE(changed.count(), 3);
}

TEST_F(CaptureBarPortOverTheModel, TheSourceIsTheActiveProjectsAlone)
{
    ModelCaptureBarPort port(model());
    Project withSource = makeProject(QStringLiteral("Shop"));
    withSource.sourceKey = QStringLiteral("display:0");
    const Project bare = makeProject(QStringLiteral("Blog"));
    model().library().setProjects({withSource, bare});
    struct Case
    {
        std::optional<QUuid> active;
        bool hasSource;
    };
    // Without an active project the first one's source does not count: a
    // press asks what to record instead of recording it.
    const Case cases[] = {{std::nullopt, false}, {bare.id, false}, {withSource.id, true}};
    for (const Case &c : cases) {
        model().library().setActiveProjectID(c.active);
        EXPECT_EQ(port.projectHasSource(), c.hasSource)
            << (c.active ? c.active->toString().toStdString() : "none");
    }
}

TEST_F(CaptureBarPortOverTheModel, ARecordingThatDoesNotReachTheDiskTellsWhy)
{
    ModelCaptureBarPort port(model());
    QSignalSpy changed(&port, &CaptureBarPort::notSavingChanged);
    EXPECT_FALSE(port.notSaving());
    const FixableProblem problem = FixableProblem::recordingNotSaved(QStringLiteral("Disk full"));
    model().fixableProblems().reportProblem(problem, false);
    ASSERT_TRUE(port.notSaving());
    EXPECT_EQ(port.notSaving()->title, problem.title);
    EXPECT_EQ(port.notSaving()->message, problem.message);
    EXPECT_GE(changed.count(), 1);
    model().fixableProblems().clearProblem(FixableProblem::Key::recordingStorage);
    EXPECT_FALSE(port.notSaving());
}

} // namespace
