#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;
using State = BugStatus::State;

namespace {

class Analysis : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        settings.setHasCompletedOnboarding(true);
        session =
            writeSession(QStringLiteral("S"), QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        model().library().setSessions({session});
    }

    FixableProblem agentFailure() const
    {
        FixableProblem problem = FixableProblem::aiProviderMissing();
        problem.title = QStringLiteral("Fake Agent can't analyze captures right now");
        problem.chip = FixableProblem::agentFailureChip;
        return problem;
    }

    Session session;
};

} // namespace

TEST_F(Analysis, QueueingWithAndWithoutAProvider)
{
    struct Case
    {
        const char *name;
        bool provider;
        std::optional<FixableProblem> storedBefore;
        // What comes of queueing three captures:
        State status;
        int queued;
        std::optional<FixableProblem> storedAfter;
        int toasts;
    };
    const Case cases[] = {
        {"no provider", false, std::nullopt, State::waitingForProvider, 0,
         FixableProblem::aiProviderMissing(), 1},
        {"provider clears nothing-set-up", true, FixableProblem::aiProviderMissing(), State::queued,
         3, std::nullopt, 0},
        {"provider keeps a failing agent", true, agentFailure(), State::queued, 3, agentFailure(),
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        toasts.shown.clear();
        providers.provider = c.provider ? std::make_shared<test::FakeProvider>() : nullptr;
        AppModel &m = model();
        m.library().setSessions({session});
        if (c.storedBefore)
            m.fixableProblems().reportProblem(*c.storedBefore, false);
        QList<BugCapture> captures;
        for (int number = 1; number <= 3; ++number)
            captures.append(addCapture(session, number, BugStatus::saving()));

        for (const BugCapture &capture : captures)
            m.analysis().queueAnalysis(capture.id);

        for (const BugCapture &capture : captures) {
            EXPECT_EQ(m.library().bug(capture.id)->status.state(), c.status);
            EXPECT_EQ(readCapture(capture, session)->status.state(), c.status);
        }
        EXPECT_EQ(m.analysis().analysisPending().size(), c.queued);
        EXPECT_EQ(m.fixableProblems().problems().contains(Key::aiProvider),
                  c.storedAfter.has_value());
        if (c.storedAfter) {
            EXPECT_EQ(m.fixableProblems().problems().value(Key::aiProvider), *c.storedAfter);
        }
        EXPECT_EQ(toasts.shown.size(), c.toasts);
    }
}

TEST_F(Analysis, ACaptureIsQueuedOnceAndNeverWhileItRuns)
{
    providers.provider = std::make_shared<test::FakeProvider>();
    AppModel &m = model();
    const BugCapture running = addCapture(session, 1, BugStatus::analyzing());
    const BugCapture waiting = addCapture(session, 2, BugStatus::saving());
    m.analysis().setAnalysisActiveBugID(running.id);

    m.analysis().queueAnalysis(running.id);
    m.analysis().queueAnalysis(waiting.id);
    m.analysis().queueAnalysis(waiting.id);
    m.analysis().queueAnalysis(QUuid::createUuid());

    EXPECT_EQ(m.analysis().analysisPending(), QList<QUuid>{waiting.id});
    EXPECT_EQ(m.library().bug(running.id)->status, BugStatus::analyzing());

    // The next one starts as soon as a runner takes it and none runs.
    QList<QUuid> started;
    m.analysis().setAnalysisRunner([&started](const QUuid &id) { started.append(id); });
    m.analysis().startNextAnalysis();
    EXPECT_TRUE(started.isEmpty());
    m.analysis().setAnalysisActiveBugID(std::nullopt);
    m.analysis().startNextAnalysis();
    EXPECT_EQ(started, QList<QUuid>{waiting.id});
    EXPECT_EQ(m.analysis().analysisActiveBugID(), waiting.id);
    EXPECT_TRUE(m.analysis().analysisPending().isEmpty());
}

TEST_F(Analysis, AFailureStatusIsAlsoTheAnalysisError)
{
    AppModel &m = model();
    BugCapture analysed = addCapture(session, 1, BugStatus::analyzing());
    AnalysisInfo info;
    info.providerID = QStringLiteral("agent");
    analysed.analysis = info;
    m.library().updateBug(analysed);
    const BugCapture bare = addCapture(session, 2, BugStatus::analyzing());

    m.library().setBugStatus(analysed.id, BugStatus::failed(QStringLiteral("The agent crashed")));
    m.library().setBugStatus(bare.id, BugStatus::failed(QStringLiteral("The agent crashed")));
    m.library().setBugStatus(QUuid::createUuid(), BugStatus::queued());

    EXPECT_EQ(m.library().bug(analysed.id)->analysis->error, "The agent crashed");
    EXPECT_EQ(m.library().bug(analysed.id)->analysis->finishedAt, clock.now());
    EXPECT_EQ(readCapture(analysed, session)->status,
              BugStatus::failed(QStringLiteral("The agent crashed")));
    EXPECT_EQ(m.library().bug(bare.id)->analysis, std::nullopt);
}

TEST_F(Analysis, TheAgentCheckWithoutAUsableAgentOrWithAnotherProvider)
{
    struct Case
    {
        const char *name;
        const char *providerID;
        const char *agentID;
        std::optional<AgentStatus> status;
        bool problem;
    };
    settings.setAnalysisAgentPath(QStringLiteral("/opt/agents/claude"));
    const Case cases[] = {
        {"nothing chosen", "agent", "",
         AgentStatus::failed(QStringLiteral("No coding agent chosen yet.")), true},
        {"chosen agent gone", "agent", "claude",
         AgentStatus::failed(
             QStringLiteral("The chosen agent is no longer installed at /opt/agents/claude.")),
         true},
        {"another provider", "openai", "claude", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        settings.setAiProviderID(QString::fromUtf8(c.providerID));
        settings.setAnalysisAgentID(QString::fromUtf8(c.agentID));
        AppModel &m = model();
        m.analysis().checkAnalysisAgent(false);
        EXPECT_EQ(m.analysis().analysisAgentStatus(), c.status);
        EXPECT_FALSE(m.analysis().analysisAgentPreflightPassed());
        EXPECT_EQ(m.fixableProblems().problems().contains(Key::aiProvider), c.problem);
    }
}

TEST_F(Analysis, OnlyTheNewestCheckSetsTheAgentsStatus)
{
    configureProvider();
    AppModel &m = model();
    m.fixableProblems().reportProblem(FixableProblem::aiProviderMissing(), false);
    test::FakeProvider &agent = *providers.provider;

    m.analysis().checkAnalysisAgent(true);
    EXPECT_EQ(m.analysis().analysisAgentStatus(), AgentStatus::checking());
    m.analysis().checkAnalysisAgent(true);
    ASSERT_EQ(agent.pendingTests(), 2);

    // The first check's answer arrives late and is dropped.
    agent.answer(0, QStringLiteral("Old answer"));
    QCoreApplication::processEvents();
    agent.answer(1, QStringLiteral("Fake Agent is installed and signed in."));
    ASSERT_TRUE(test::waitFor([&m] {
        return m.analysis().analysisAgentStatus() ==
               AgentStatus::ok(QStringLiteral("Fake Agent is installed and signed in."));
    }));
    EXPECT_TRUE(m.analysis().analysisAgentPreflightPassed());
    EXPECT_FALSE(m.fixableProblems().problems().contains(Key::aiProvider));

    // A late success does not undo a newer failure either.
    m.analysis().checkAnalysisAgent(false);
    m.analysis().checkAnalysisAgent(false);
    agent.fail(3, QStringLiteral("not signed in"));
    ASSERT_TRUE(test::waitFor([&m] {
        return m.analysis().analysisAgentStatus() &&
               m.analysis().analysisAgentStatus()->state() == AgentStatus::State::failed;
    }));
    agent.answer(2, QStringLiteral("Old answer"));
    QCoreApplication::processEvents();
    EXPECT_EQ(m.analysis().analysisAgentStatus()->state(), AgentStatus::State::failed);
    EXPECT_FALSE(m.analysis().analysisAgentPreflightPassed());
}

TEST_F(Analysis, AFailingAgentIsReportedWithoutAToastAndWithoutSecrets)
{
    configureProvider();
    const Project project = makeProject(QStringLiteral("Shop"));
    AppModel &m = model();
    m.library().setProjects({project});
    const QString key = QStringLiteral("sk-proj-Zx81LmQ0pA7wRt5Yh3Kc9Vb2Nd6Fg4Js");

    m.analysis().checkAnalysisAgent(true);
    providers.provider->fail(0, QStringLiteral("auth failed for ") + key);
    ASSERT_TRUE(
        test::waitFor([&m] { return m.fixableProblems().problems().contains(Key::aiProvider); }));

    const FixableProblem problem = m.fixableProblems().problems().value(Key::aiProvider);
    EXPECT_TRUE(problem.isAgentFailure());
    EXPECT_EQ(problem.title, "Fake Agent on this computer can't analyze captures right now");
    EXPECT_TRUE(problem.message.endsWith(
        u" Captures are still saved; fix it under AI analysis, then Re-analyze."));
    EXPECT_FALSE(problem.message.contains(key));
    EXPECT_FALSE(m.analysis().analysisAgentStatus()->text().contains(key));
    EXPECT_TRUE(m.analysis().analysisAgentStatus()->text().contains(u"auth failed for"));
    EXPECT_EQ(problem.place, FixableProblem::Place(FixableProblem::ProjectPlace{
                                 ProjectSection::analysis, project.id}));
    EXPECT_EQ(problem.symbol, "terminal");
    EXPECT_TRUE(toasts.shown.isEmpty());
}
