// The analysis queue on its own, over a small stand-in for the rest of the
// model: one capture at a time, parking without a provider, failed runs,
// analysing again, deleted captures, and the agent's check.

#include "app/analysis/AnalysisController.h"
#include "app/analysis/AnalysisHub.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/AppFakes.h"
#include "support/FindByID.h"
#include "support/LibraryRecords.h"
#include "support/WaitFor.h"

#include <QPromise>

#include <QCoro/QCoroFuture>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tollix;

namespace {

// The rest of the model as the queue sees it: captures in memory, and runs
// that last until the test ends them.
class FakeAnalysisHub final : public AnalysisHub
{
public:
    struct Run
    {
        QUuid id;
        std::shared_ptr<QPromise<void>> done;
        // The run's cancellation, as the hub was handed it.
        CancellationToken cancellation;
        // Set: the run throws this instead of recording an outcome.
        std::optional<QString> thrown;
        BugStatus outcome = BugStatus::analyzed();
    };

    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        return test::withID(captures, id);
    }
    QList<BugCapture> bugs() const override { return captures; }
    void replaceBug(const BugCapture &capture) override
    {
        for (BugCapture &stored : captures) {
            if (stored.id == capture.id)
                stored = capture;
        }
    }
    void setBugStatus(const QUuid &id, const BugStatus &status) override
    {
        if (auto capture = bug(id)) {
            capture->status = status;
            replaceBug(*capture);
        }
    }
    bool trimMatchesBugWindow(const BugCapture &) const override { return false; }
    std::shared_ptr<const AIProvider> makeProvider() const override { return provider; }
    QCoro::Task<void> runAnalysis(QUuid id, CancellationToken cancellation) override
    {
        const qsizetype index = runs.size();
        Run run;
        run.id = id;
        run.cancellation = cancellation;
        run.done = std::make_shared<QPromise<void>>();
        runs.append(run);
        const std::shared_ptr<QPromise<void>> done = runs.last().done;
        done->start();
        co_await done->future();
        const Run &ended = runs.at(index);
        if (ended.thrown)
            throw std::runtime_error(ended.thrown->toStdString());
        setBugStatus(id, ended.outcome);
    }
    std::optional<FixableProblem> problem(FixableProblem::Key key) const override
    {
        return problems.contains(key) ? std::optional(problems.value(key)) : std::nullopt;
    }
    void reportProblem(const FixableProblem &problem, bool) override
    {
        problems.insert(problem.key, problem);
    }
    void clearProblem(FixableProblem::Key key) override { problems.remove(key); }
    QString redactedFailure(const QString &text) const override
    {
        return QString(text).replace(QStringLiteral("sk-secret"), QStringLiteral("[redacted]"));
    }
    std::optional<QUuid> activeProjectID() const override { return std::nullopt; }
    void notifyCredentialsChanged() override { ++credentialNotices; }

    // Ends the run with index, recording its outcome.
    void finish(qsizetype index, const BugStatus &outcome = BugStatus::analyzed())
    {
        runs[index].outcome = outcome;
        runs[index].done->finish();
    }
    void throwFrom(qsizetype index, const QString &message)
    {
        runs[index].thrown = message;
        runs[index].done->finish();
    }

    QList<BugCapture> captures;
    std::shared_ptr<const AIProvider> provider;
    QList<Run> runs;
    QMap<FixableProblem::Key, FixableProblem> problems;
    int credentialNotices = 0;
};

class AnalysisQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session.id = QUuid::createUuid();
        for (qint64 number = 1; number <= 3; ++number) {
            BugCapture capture = test::makeCapture(session, number, BugStatus::savedForLater());
            capture.clip = ClipInfo();
            capture.clip->durationSeconds = 30;
            hub.captures.append(capture);
        }
        hub.provider = std::make_shared<test::FakeProvider>(QStringLiteral("cloud"));
        analysis.runAnalysesInModel();
    }

    QUuid id(qsizetype index) const { return hub.captures.at(index).id; }
    BugStatus status(qsizetype index) const { return hub.captures.at(index).status; }
    bool runsStarted(qsizetype count)
    {
        return test::waitFor([&] { return hub.runs.size() >= count; });
    }
    bool idle()
    {
        return test::waitFor([&] {
            return !analysis.analysisActiveBugID() && analysis.analysisPending().isEmpty();
        });
    }

    Session session;
    FakeAnalysisHub hub;
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualTimers timers;
    AnalysisController analysis{hub, settings, timers};
};

TEST_F(AnalysisQueue, RunsOneCaptureAtATimeInTheOrderQueued)
{
    analysis.queueAnalysis(id(0));
    analysis.queueAnalysis(id(1));
    analysis.queueAnalysis(id(1));

    ASSERT_TRUE(runsStarted(1));
    EXPECT_EQ(analysis.analysisActiveBugID(), id(0));
    EXPECT_EQ(analysis.analysisPending(), QList<QUuid>{id(1)});
    EXPECT_EQ(status(1), BugStatus::queued());

    hub.finish(0);
    ASSERT_TRUE(runsStarted(2));
    EXPECT_EQ(hub.runs.at(1).id, id(1));
    EXPECT_EQ(analysis.analysisActiveBugID(), id(1));
    EXPECT_TRUE(analysis.analysisPending().isEmpty());

    hub.finish(1);
    ASSERT_TRUE(idle());
    EXPECT_EQ(hub.runs.size(), 2);
    EXPECT_EQ(status(0), BugStatus::analyzed());
    EXPECT_EQ(status(1), BugStatus::analyzed());
}

TEST_F(AnalysisQueue, TheRunsCancellationOutlivesTheRunWhereverItIsKept)
{
    analysis.queueAnalysis(id(0));
    ASSERT_TRUE(runsStarted(1));
    hub.finish(0);
    ASSERT_TRUE(idle());

    // The queue let go of its token; the copy the hub kept still works.
    CancellationToken &kept = hub.runs[0].cancellation;
    EXPECT_FALSE(kept.isCancelled());
    kept.cancel();
    EXPECT_TRUE(kept.isCancelled());
}

TEST_F(AnalysisQueue, ParksCapturesWithoutAProviderUntilSettingsSettle)
{
    hub.provider.reset();
    analysis.queueAnalysis(id(0));
    analysis.queueAnalysis(id(1));

    EXPECT_EQ(status(0), BugStatus::waitingForProvider());
    EXPECT_EQ(status(1), BugStatus::waitingForProvider());
    EXPECT_TRUE(analysis.analysisPending().isEmpty());
    EXPECT_EQ(hub.problem(FixableProblem::Key::aiProvider), FixableProblem::aiProviderMissing());

    // A burst of credential edits resumes the waiting captures once, after
    // the edits pause.
    hub.provider = std::make_shared<test::FakeProvider>(QStringLiteral("cloud"));
    analysis.scheduleAnalysisRetry();
    timers.advance(1.0);
    analysis.scheduleAnalysisRetry();
    timers.advance(1.0);
    EXPECT_EQ(status(0), BugStatus::waitingForProvider());
    timers.advance(0.3);

    EXPECT_FALSE(hub.problem(FixableProblem::Key::aiProvider));
    EXPECT_EQ(analysis.analysisActiveBugID(), id(0));
    EXPECT_EQ(analysis.analysisPending(), QList<QUuid>{id(1)});
    EXPECT_EQ(status(2), BugStatus::savedForLater());
}

TEST_F(AnalysisQueue, AFailedRunIsRecordedAndTheQueueMovesOn)
{
    struct Case
    {
        const char *name;
        bool throws;
    };
    for (const Case &c : {Case{"run records its failure", false}, Case{"run throws", true}}) {
        SCOPED_TRACE(c.name);
        hub.runs.clear();
        analysis.queueAnalysis(id(0));
        analysis.queueAnalysis(id(1));
        ASSERT_TRUE(runsStarted(1));

        if (c.throws)
            hub.throwFrom(0, QStringLiteral("Key sk-secret was refused"));
        else
            hub.finish(0, BugStatus::failed(QStringLiteral("Key [redacted] was refused")));

        ASSERT_TRUE(runsStarted(2));
        EXPECT_EQ(status(0), BugStatus::failed(QStringLiteral("Key [redacted] was refused")));
        EXPECT_EQ(analysis.analysisActiveBugID(), id(1));
        hub.finish(1);
        ASSERT_TRUE(idle());
    }
}

TEST_F(AnalysisQueue, ACaptureAddedToDuringItsRunIsAnalysedAgainAfterIt)
{
    analysis.queueAnalysis(id(0));
    analysis.queueAnalysis(id(1));
    ASSERT_TRUE(runsStarted(1));

    // Asking again while it runs queues nothing: it is not queued twice.
    analysis.reanalyze(id(0));
    EXPECT_EQ(analysis.analysisPending(), QList<QUuid>{id(1)});

    analysis.reanalyzeAfterRun(id(0));
    hub.finish(0);

    // It goes to the back of the queue.
    ASSERT_TRUE(runsStarted(2));
    EXPECT_EQ(hub.runs.at(1).id, id(1));
    EXPECT_EQ(analysis.analysisPending(), QList<QUuid>{id(0)});
    EXPECT_EQ(status(0), BugStatus::queued());
    hub.finish(1);
    ASSERT_TRUE(runsStarted(3));
    EXPECT_EQ(hub.runs.at(2).id, id(0));
    hub.finish(2);
    ASSERT_TRUE(idle());
    EXPECT_EQ(hub.runs.size(), 3);
}

TEST_F(AnalysisQueue, ACaptureDeletedWhileQueuedIsNeverRun)
{
    analysis.queueAnalysis(id(0));
    analysis.queueAnalysis(id(1));
    analysis.queueAnalysis(id(2));
    ASSERT_TRUE(runsStarted(1));

    EXPECT_TRUE(analysis.dequeue(id(1)));
    hub.captures.removeAt(1);
    EXPECT_FALSE(analysis.dequeue(id(0)));

    hub.finish(0);
    ASSERT_TRUE(runsStarted(2));
    EXPECT_EQ(hub.runs.at(1).id, hub.captures.at(1).id);
    hub.finish(1);
    ASSERT_TRUE(idle());
    EXPECT_EQ(hub.runs.size(), 2);
}

TEST_F(AnalysisQueue, AFailingAgentCheckIsReportedRedactedUntilRechecked)
{
    settings.setAiProviderID(QStringLiteral("agent"));
    auto agent = std::make_shared<test::FakeProvider>();
    hub.provider = agent;

    analysis.checkAnalysisAgent(false);
    ASSERT_TRUE(test::waitFor([&] { return agent->pendingTests() == 1; }));
    EXPECT_EQ(analysis.analysisAgentStatus(), AgentStatus::checking());
    agent->fail(0, QStringLiteral("token sk-secret rejected"));
    ASSERT_TRUE(
        test::waitFor([&] { return hub.problem(FixableProblem::Key::aiProvider).has_value(); }));

    const auto status = analysis.analysisAgentStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->state(), AgentStatus::State::failed);
    const QString problem = hub.problem(FixableProblem::Key::aiProvider)->message;
    for (const QString &shown : {status->text(), problem}) {
        EXPECT_FALSE(shown.contains(QStringLiteral("sk-secret"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("token [redacted] rejected")))
            << shown.toStdString();
    }
    EXPECT_FALSE(analysis.analysisAgentPreflightPassed());

    analysis.recheckAIProvider();
    EXPECT_FALSE(hub.problem(FixableProblem::Key::aiProvider));
    EXPECT_EQ(analysis.analysisAgentStatus(), AgentStatus::checking());
    EXPECT_EQ(hub.credentialNotices, 1);
    ASSERT_TRUE(test::waitFor([&] { return agent->pendingTests() == 2; }));
    agent->answer(1, QStringLiteral("ready"));
    ASSERT_TRUE(test::waitFor([&] { return analysis.analysisAgentPreflightPassed(); }));
    EXPECT_EQ(analysis.analysisAgentStatus(), AgentStatus::ok(QStringLiteral("ready")));
}

} // namespace
