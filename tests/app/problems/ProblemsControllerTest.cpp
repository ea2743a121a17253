// The problems the user is told about, with the controller alone: a
// recorder of toasts, a stand-in for the windows and the places it opens.

#include "app/problems/ProblemsController.h"
#include "app/AppWindows.h"
#include "model/BugCapture.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/ToastRecorder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class SetupWindows final : public AppWindows
{
public:
    void showSetupWindow(OnboardingStep step) override { setupSteps.append(step); }
    void showProjectWindow(std::optional<ProjectSection>) override {}
    QList<OnboardingStep> setupSteps;
};

FixableProblem problemWith(Key key, const QString &message)
{
    FixableProblem problem;
    problem.key = key;
    problem.title = QStringLiteral("Title of ") + message;
    problem.message = message;
    problem.symbol = QStringLiteral("exclamationmark.triangle");
    problem.place = FixableProblem::ProjectPlace{ProjectSection::analysis, std::nullopt};
    return problem;
}

class ProblemsControllerTest : public ::testing::Test
{
protected:
    ProblemsControllerTest()
    {
        settings.setHasCompletedOnboarding(true);
        settings.setToastPosition(ToastPosition::bottomRight);
    }

    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    SetupWindows windows;
    test::ToastRecorder toasts;
    QList<FixableProblem::Place> opened;
    ProblemsController problems{
        settings, &windows, &toasts,
        [this](const FixableProblem::Place &place) { opened.append(place); }};
};

TEST_F(ProblemsControllerTest, ANewProblemIsKeptAndToastedOnceWithItsFix)
{
    QSignalSpy changed(&problems, &ProblemsController::problemsChanged);
    const FixableProblem first = problemWith(Key::github, QStringLiteral("token expired"));
    problems.reportProblem(first, true, 6);

    EXPECT_EQ(problems.problems().value(Key::github), first);
    ASSERT_EQ(toasts.shown.size(), 1);
    const Toast &toast = toasts.shown.first();
    EXPECT_EQ(toast.title, first.title);
    EXPECT_EQ(toast.subtitle, first.message);
    EXPECT_EQ(toast.position, ToastPosition::bottomRight);
    EXPECT_EQ(toast.duration, 6);
    ASSERT_TRUE(toast.hasAction());
    toast.action();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), *first.place);

    // The same problem again is stored (and signalled) without a toast; a
    // changed one, or one not to be toasted, as the caller says.
    problems.reportProblem(first, true);
    EXPECT_EQ(toasts.shown.size(), 1);
    const FixableProblem changedMessage = problemWith(Key::github, QStringLiteral("revoked"));
    problems.reportProblem(changedMessage, true);
    EXPECT_EQ(toasts.shown.size(), 2);
    problems.reportProblem(problemWith(Key::mcp, QStringLiteral("port taken")), false);
    EXPECT_EQ(toasts.shown.size(), 2);
    EXPECT_EQ(problems.problems().keys(), (QList<Key>{Key::github, Key::mcp}));
    EXPECT_EQ(changed.count(), 4);

    problems.clearProblem(Key::github);
    EXPECT_EQ(problems.problems().keys(), QList<Key>{Key::mcp});
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(ProblemsControllerTest, SomeProblemsAreNotStored)
{
    const struct
    {
        const char *name;
        FixableProblem problem;
        bool completedSetup;
        QList<OnboardingStep> setupSteps;
    } cases[] = {
        {"a permission opens setup",
         FixableProblem::accessibilityOff(),
         true,
         {OnboardingStep::permissions}},
        {"the AI waits for setup", FixableProblem::aiProviderMissing(), false, {}},
    };
    for (const auto &c : cases) {
        // A fresh list rather than an emptied one: Qt compares an emptied
        // list with a never-filled one by handing memcmp a null pointer.
        windows.setupSteps = {};
        toasts.shown.clear();
        settings.setHasCompletedOnboarding(c.completedSetup);
        QSignalSpy changed(&problems, &ProblemsController::problemsChanged);
        problems.reportProblem(c.problem, true);
        EXPECT_TRUE(problems.problems().isEmpty()) << c.name;
        EXPECT_TRUE(toasts.shown.isEmpty()) << c.name;
        EXPECT_EQ(changed.count(), 0) << c.name;
        EXPECT_EQ(windows.setupSteps, c.setupSteps) << c.name;
    }
    // Once setup is complete the AI's problem is the user's to see.
    settings.setHasCompletedOnboarding(true);
    problems.reportProblem(FixableProblem::aiProviderMissing(), true);
    EXPECT_TRUE(problems.problems().contains(Key::aiProvider));
    EXPECT_EQ(toasts.shown.size(), 1);
}

TEST_F(ProblemsControllerTest, AFailedCaptureWriteIsTheLibraryProblem)
{
    BugCapture capture;
    capture.number = 7;
    problems.reportCaptureWriteFailure(QStringLiteral("Saving"), capture,
                                       QStringLiteral("No space left"));
    const FixableProblem library = problems.problems().value(Key::library);
    EXPECT_EQ(library.title, QStringLiteral("Tollix can't write to its library"));
    EXPECT_TRUE(library.message.startsWith(QStringLiteral("Saving ") + capture.displayTitle() +
                                           QStringLiteral(" failed: No space left.")))
        << library.message.toStdString();
    EXPECT_EQ(library.place, (FixableProblem::Place{FixableProblem::ProjectPlace{
                                 ProjectSection::permissions, std::nullopt}}));
    EXPECT_EQ(toasts.shown.size(), 1);
}

TEST_F(ProblemsControllerTest, WithoutWindowsOrToastsProblemsAreStillKept)
{
    ProblemsController bare(settings, nullptr, nullptr, {});
    bare.reportProblem(FixableProblem::accessibilityOff(), true);
    bare.reportProblem(problemWith(Key::browser, QStringLiteral("gone")), true);
    EXPECT_EQ(bare.problems().keys(), QList<Key>{Key::browser});
}

} // namespace
