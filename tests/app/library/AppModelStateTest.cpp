#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureLibrary.h"
#include "app/markup/MarkupController.h"
#include "app/permissions/PermissionsController.h"
#include "app/problems/ProblemsController.h"
#include "support/ModelFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class AppModelState : public test::ModelFixture
{};

} // namespace

TEST_F(AppModelState, TheActiveProjectIsReadFromTheSettingAndWrittenBackCanonical)
{
    const QUuid id = QUuid::fromString(u"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b");
    struct Case
    {
        const char *stored;
        std::optional<QUuid> expected;
        const char *writtenBack;
    };
    const Case cases[] = {
        {"", std::nullopt, ""},
        {"not a project", std::nullopt, ""},
        {"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", id, "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"},
        {"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", id, "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        resetModel();
        settings.setActiveProjectID(QString::fromUtf8(c.stored));
        EXPECT_EQ(model().library().activeProjectID(), c.expected);
        EXPECT_EQ(settings.activeProjectID(), QString::fromUtf8(c.writtenBack));
        EXPECT_FALSE(model().libraryLoaded());
        EXPECT_TRUE(model().library().sessions().isEmpty());
    }
}

TEST_F(AppModelState, EqualWritesAnnounceNothingButTheActiveProjectStillReachesTheSetting)
{
    AppModel &m = model();
    QSignalSpy drawing(&m.markup(), &MarkupController::isDrawingChanged);
    QSignalSpy bugs(&m.library(), &CaptureLibrary::bugsChanged);
    QSignalSpy active(&m.library(), &CaptureLibrary::activeProjectIDChanged);
    QSignalSpy status(&m.analysis(), &AnalysisController::analysisAgentStatusChanged);

    m.markup().setIsDrawing(false);
    m.library().setWholeBugs({});
    m.analysis().setAnalysisAgentStatus(std::nullopt);
    EXPECT_EQ(drawing.count(), 0);
    EXPECT_EQ(bugs.count(), 0);
    EXPECT_EQ(status.count(), 0);

    m.markup().setIsDrawing(true);
    m.analysis().setAnalysisAgentStatus(AgentStatus::ok(QStringLiteral("answered")));
    m.analysis().setAnalysisAgentStatus(AgentStatus::ok(QStringLiteral("answered")));
    m.analysis().setAnalysisAgentStatus(AgentStatus::failed(QStringLiteral("answered")));
    EXPECT_EQ(drawing.count(), 1);
    EXPECT_EQ(status.count(), 2);

    const QUuid id = QUuid::createUuid();
    m.library().setActiveProjectID(id);
    settings.setActiveProjectID(QStringLiteral("changed elsewhere"));
    m.library().setActiveProjectID(id);
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(settings.activeProjectID(), id.toString(QUuid::WithoutBraces).toUpper());
    m.library().setActiveProjectID(std::nullopt);
    EXPECT_EQ(settings.activeProjectID(), QString());
}

TEST_F(AppModelState, ReportingAProblem)
{
    FixableProblem hotKey;
    hotKey.key = Key::hotKey;
    hotKey.title = QStringLiteral("Shortcut Alt+Super+B is not available");
    hotKey.message = QStringLiteral("Pick another.");
    hotKey.place = FixableProblem::ProjectPlace{ProjectSection::shortcuts, std::nullopt};
    hotKey.symbol = QStringLiteral("keyboard");
    FixableProblem noPlace = hotKey;
    noPlace.place.reset();

    struct Case
    {
        const char *name;
        FixableProblem problem;
        bool onboardingDone;
        bool equalStored;
        bool toastAllowed;
        // What comes of it:
        bool stored;
        bool toasted;
        bool setupAsked;
    };
    const Case cases[] = {
        {"new problem", hotKey, true, false, true, true, true, false},
        {"same problem again", hotKey, true, true, true, true, false, false},
        {"toast not allowed", hotKey, true, false, false, true, false, false},
        {"before setup, not the provider", hotKey, false, false, true, true, true, false},
        {"provider before setup", FixableProblem::aiProviderMissing(), false, false, true, false,
         false, false},
        {"provider after setup", FixableProblem::aiProviderMissing(), true, false, true, true, true,
         false},
        {"screen", FixableProblem::screenRecordingOff(), true, false, true, false, false, true},
        {"input events", FixableProblem::inputMonitoringOff(), true, false, true, false, false,
         true},
        {"accessibility", FixableProblem::accessibilityOff(), true, true, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        settings.setHasCompletedOnboarding(c.onboardingDone);
        AppModel &m = model();
        if (c.equalStored)
            m.fixableProblems().reportProblem(c.problem, false);
        toasts.shown.clear();
        windows.setupSteps.clear();
        QSignalSpy changed(&m.fixableProblems(), &ProblemsController::problemsChanged);

        m.fixableProblems().reportProblem(c.problem, c.toastAllowed, 10);

        EXPECT_EQ(m.fixableProblems().problems().value(c.problem.key) == c.problem, c.stored);
        EXPECT_EQ(changed.count(), c.stored ? 1 : 0);
        EXPECT_EQ(toasts.shown.size(), c.toasted ? 1 : 0);
        EXPECT_EQ(windows.setupSteps, c.setupAsked
                                          ? QList<OnboardingStep>{OnboardingStep::permissions}
                                          : QList<OnboardingStep>{});
        if (c.toasted) {
            const Toast &toast = toasts.shown.first();
            EXPECT_EQ(toast.title, c.problem.title);
            EXPECT_EQ(toast.subtitle, c.problem.message);
            EXPECT_EQ(toast.duration, 10);
            EXPECT_TRUE(toast.hasAction());
        }
    }
}

TEST_F(AppModelState, AProblemsToastButtonOpensItsPlace)
{
    settings.setHasCompletedOnboarding(true);
    AppModel &m = model();
    const Project first = makeProject(QStringLiteral("First"));
    const Project second = makeProject(QStringLiteral("Second"));
    m.library().setProjects({first, second});
    m.library().setActiveProjectID(first.id);

    FixableProblem problem = FixableProblem::aiProviderMissing();
    problem.place = FixableProblem::ProjectPlace{ProjectSection::analysis, second.id};
    m.fixableProblems().reportProblem(problem, true);
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown.first().actionTitle, "Open AI analysis");
    toasts.shown.first().action();
    EXPECT_EQ(m.library().activeProjectID(), second.id);
    EXPECT_EQ(windows.projectSections,
              QList<std::optional<ProjectSection>>{ProjectSection::analysis});

    // A deleted project leaves the active one as it is.
    m.openProblemPlace(FixableProblem::ProjectPlace{ProjectSection::browser, QUuid::createUuid()});
    EXPECT_EQ(m.library().activeProjectID(), second.id);
    EXPECT_EQ(windows.projectSections.size(), 2);

    // A system place checks the facilities again.
    EXPECT_TRUE(m.permissions().permissionStatus().isEmpty());
    m.openProblemPlace(FixableProblem::SystemPlace{});
    EXPECT_EQ(m.permissions().permissionStatus().size(), 5);

    // A problem without a place gets no button, and clearing announces.
    FixableProblem bare = problem;
    bare.key = Key::mcp;
    bare.place.reset();
    m.fixableProblems().reportProblem(bare, true);
    EXPECT_FALSE(toasts.shown.last().hasAction());
    QSignalSpy changed(&m.fixableProblems(), &ProblemsController::problemsChanged);
    m.fixableProblems().clearProblem(Key::github);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(AppModelState, AFailedWriteElsewhereBecomesTheLibraryProblem)
{
    AppModel &m = model();
    m.fixableProblems().reportLibraryWriteFailure(
        QStringLiteral("Saving your settings failed: disk full."));
    const FixableProblem problem = m.fixableProblems().problems().value(Key::library);
    EXPECT_EQ(problem.title, "Tollix can't write to its library");
    EXPECT_EQ(problem.message, "Saving your settings failed: disk full.");
    EXPECT_EQ(problem.chip, "Library not writable");
    EXPECT_EQ(toasts.shown.size(), 1);

    // The settings report their own failed writes the same way.
    emit settings.writeFailed(QStringLiteral("Couldn't write defaults.json: no space left."));
    EXPECT_EQ(m.fixableProblems().problems().value(Key::library).message,
              "Couldn't write defaults.json: no space left.");
}
