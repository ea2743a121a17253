// The setup window's walk through its steps: where it starts, where Back
// leads, what requests to show a step do, and what finishing writes.

#include "ui/setup/OnboardingFlow.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

using Step = OnboardingStep;

class OnboardingFlowTest : public ::testing::Test
{
protected:
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
};

TEST_F(OnboardingFlowTest, StartsFromTheSettingsAndRemembersReachingPermissions)
{
    OnboardingFlow fresh(settings, OnboardingFlow::openingStep(settings));
    EXPECT_EQ(fresh.step(), Step::fixHandoff);
    EXPECT_FALSE(fresh.showsBack());

    // Project → permissions, then Back: the setting stays, and the next
    // opening starts at permissions with fixed predecessors behind it.
    fresh.skipFixHandoff();
    fresh.projectDone();
    EXPECT_TRUE(settings.onboardingAtPermissions());
    fresh.goBack();
    EXPECT_EQ(fresh.step(), Step::project);
    EXPECT_TRUE(settings.onboardingAtPermissions());

    OnboardingFlow reopened(settings, OnboardingFlow::openingStep(settings));
    EXPECT_EQ(reopened.step(), Step::permissions);
    EXPECT_TRUE(reopened.showsBack());
    QList<Step> backs;
    while (reopened.previousStep()) {
        reopened.goBack();
        backs.append(reopened.step());
    }
    EXPECT_EQ(backs, (QList<Step>{Step::project, Step::agent, Step::fixHandoff}));
    EXPECT_FALSE(reopened.showsBack());
}

TEST_F(OnboardingFlowTest, EachFixHandoffChoiceLeadsOnAndBackLeadsHome)
{
    struct Case
    {
        const char *name;
        std::function<void(OnboardingFlow &)> choose;
        Step next;
        std::optional<RemoteFixChoice> remoteFix;
    };
    const QList<Case> cases{
        {"remote", [](OnboardingFlow &flow) { flow.chooseRemote({QStringLiteral("team/web")}); },
         Step::project, RemoteFixChoice{QStringLiteral("team/web")}},
        {"skip", [](OnboardingFlow &flow) { flow.skipFixHandoff(); }, Step::project, std::nullopt},
        {"local", [](OnboardingFlow &flow) { flow.chooseLocal(); }, Step::agent, std::nullopt},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        OnboardingFlow flow(settings, Step::fixHandoff);
        // A remote choice made earlier is dropped by the other paths.
        flow.chooseRemote({QStringLiteral("old/choice")});
        flow.goBack();
        test.choose(flow);
        EXPECT_EQ(flow.step(), test.next);
        EXPECT_EQ(flow.remoteFix(), test.remoteFix);
        ASSERT_TRUE(flow.showsBack());
        flow.goBack();
        EXPECT_EQ(flow.step(), Step::fixHandoff);
        EXPECT_TRUE(flow.history().isEmpty());
    }

    // The local path goes through the agent step.
    OnboardingFlow flow(settings, Step::fixHandoff);
    flow.chooseLocal();
    flow.agentChosen();
    EXPECT_EQ(flow.step(), Step::project);
    flow.goBack();
    EXPECT_EQ(flow.step(), Step::agent);
}

TEST_F(OnboardingFlowTest, RequestedStepsReadTheirIndexAndJumpWithAnEmptyHistory)
{
    const QList<std::pair<QVariant, Step>> indexes{
        {1, Step::fixHandoff},
        {2, Step::agent},
        {3, Step::project},
        {4, Step::permissions},
        {qint64(4), Step::permissions},
        {0, Step::fixHandoff},
        {7, Step::fixHandoff},
        {-1, Step::fixHandoff},
        {QStringLiteral("4"), Step::fixHandoff},
        {2.0, Step::fixHandoff},
        {QVariant(), Step::fixHandoff},
    };
    for (const auto &[index, step] : indexes)
        EXPECT_EQ(OnboardingFlow::stepForIndex(index), step) << index.toString().toStdString();

    OnboardingFlow flow(settings, Step::fixHandoff);
    flow.chooseLocal();
    flow.setInitialStep(Step::permissions);
    EXPECT_EQ(flow.step(), Step::permissions);
    EXPECT_TRUE(flow.history().isEmpty());
    EXPECT_TRUE(settings.onboardingAtPermissions());
    flow.goBack();
    EXPECT_EQ(flow.step(), Step::project);

    // The same request again changes nothing, wherever the user went since.
    flow.setInitialStep(Step::permissions);
    EXPECT_EQ(flow.step(), Step::project);
    flow.setInitialStep(Step::fixHandoff);
    EXPECT_EQ(flow.step(), Step::fixHandoff);
}

TEST_F(OnboardingFlowTest, FinishingMarksSetupCompleteAndAsksToClose)
{
    OnboardingFlow flow(settings, Step::permissions);
    int closes = 0;
    QObject::connect(&flow, &OnboardingFlow::finished, [&] { ++closes; });
    ASSERT_TRUE(settings.onboardingAtPermissions());
    flow.finish();
    EXPECT_TRUE(settings.hasCompletedOnboarding());
    EXPECT_FALSE(settings.onboardingAtPermissions());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(OnboardingFlow::openingStep(settings), Step::fixHandoff);
}

TEST_F(OnboardingFlowTest, TheContentIsFixedButOnPermissions)
{
    EXPECT_EQ(OnboardingFlow::contentWidth(), 820);
    for (Step step : {Step::fixHandoff, Step::agent, Step::project})
        EXPECT_EQ(OnboardingFlow::contentHeight(step), 518);
    EXPECT_EQ(OnboardingFlow::contentHeight(Step::permissions), std::nullopt);
}

} // namespace
