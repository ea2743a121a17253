#include "app/analysis/AgentScanController.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>

using namespace tollix;

namespace {

// A scanner whose every call waits until the test hands it its answer, so
// that a test decides when each scan finishes, or that one never does.
class GatedScanner
{
public:
    ~GatedScanner()
    {
        // Lets scans that a test left hanging end, so their threads finish.
        std::lock_guard lock(m_state->mutex);
        m_state->closed = true;
        m_state->changed.notify_all();
    }

    AgentScanController::AgentScanner scanner() const
    {
        return [state = m_state] {
            std::unique_lock lock(state->mutex);
            const int call = state->calls++;
            state->changed.wait(lock,
                                [&] { return state->closed || state->answers.contains(call); });
            return state->answers.contains(call) ? state->answers.at(call) : QList<AgentCLI>();
        };
    }

    void answer(int call, const QList<AgentCLI> &agents)
    {
        std::lock_guard lock(m_state->mutex);
        m_state->answers[call] = agents;
        m_state->changed.notify_all();
    }

    int calls() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->calls;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        int calls = 0;
        bool closed = false;
        std::map<int, QList<AgentCLI>> answers;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

AgentCLI agent(const QString &id, std::optional<QString> path,
               std::optional<QString> version = std::nullopt,
               std::optional<QString> problem = std::nullopt)
{
    AgentCLI made;
    made.id = id;
    made.path = std::move(path);
    made.version = std::move(version);
    made.problem = std::move(problem);
    return made;
}

class AgentScan : public ::testing::Test
{
protected:
    AgentScanController &scanningModel(const GatedScanner &scans)
    {
        if (!m_controller)
            m_controller = std::make_unique<AgentScanController>(clock);
        m_controller->setAgentScanner(scans.scanner());
        return *m_controller;
    }
    void resetModel() { m_controller.reset(); }

    // Answers the scanner's call and waits for the controller to take the answer.
    static void finishScan(AgentScanController &m, GatedScanner &scans, int call,
                           const QList<AgentCLI> &agents)
    {
        ASSERT_TRUE(test::waitFor([&] { return scans.calls() > call; }));
        scans.answer(call, agents);
        ASSERT_TRUE(test::waitFor([&] { return !m.agentScanRunning(); }));
    }

    test::ManualClock clock;
    GatedScanner gate;

private:
    std::unique_ptr<AgentScanController> m_controller;
};

} // namespace

TEST_F(AgentScan, OneScanAtATimeListsEveryToolThatHasAPath)
{
    AgentScanController &m = scanningModel(gate);
    m.warmUpAgentScan(clock.now());
    m.warmUpAgentScan(clock.now());
    EXPECT_TRUE(m.agentScanRunning());
    ASSERT_TRUE(test::waitFor([&] { return gate.calls() == 1; }));
    // Nothing is known until the first scan has finished.
    EXPECT_TRUE(m.installedAgentIDs().isEmpty());
    EXPECT_FALSE(m.lastAgentScanDate());

    clock.advance(5);
    finishScan(m, gate, 0,
               {agent("claude", "/usr/bin/claude", "2.0.1"), agent("codex", std::nullopt),
                agent("opencode", "/opt/opencode", std::nullopt, "exited with status 1"),
                agent("amp", "/home/u/.local/bin/amp")});

    EXPECT_EQ(m.installedAgentIDs(), QStringList({"claude", "opencode", "amp"}));
    EXPECT_EQ(m.lastAgentScanDate(), clock.now());
    EXPECT_EQ(gate.calls(), 1);
}

TEST_F(AgentScan, AFinishedScanIsFreshForThirtySecondsFromItsEnd)
{
    struct Case
    {
        double after;
        bool scans;
    };
    const Case cases[] = {{0, false}, {29, false}, {30, false}, {31, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        resetModel();
        GatedScanner scans;
        AgentScanController &m = scanningModel(scans);
        m.warmUpAgentScan(clock.now());
        // The scan takes a while; freshness counts from its end.
        clock.advance(20);
        finishScan(m, scans, 0, {agent("claude", "/usr/bin/claude")});

        clock.advance(c.after);
        m.warmUpAgentScan(clock.now());
        EXPECT_EQ(m.agentScanRunning(), c.scans);
        if (c.scans)
            finishScan(m, scans, 1, {});
    }
}

TEST_F(AgentScan, AScanThatHangsIsGivenUpAfterSixtySeconds)
{
    AgentScanController &m = scanningModel(gate);
    m.warmUpAgentScan(clock.now());
    ASSERT_TRUE(test::waitFor([&] { return gate.calls() == 1; }));

    clock.advance(60);
    m.warmUpAgentScan(clock.now());
    clock.advance(1);
    m.warmUpAgentScan(clock.now());
    EXPECT_TRUE(m.agentScanRunning());
    finishScan(m, gate, 1, {agent("codex", "/usr/bin/codex")});
    EXPECT_EQ(gate.calls(), 2);
    EXPECT_EQ(m.installedAgentIDs(), QStringList({"codex"}));
    const QDateTime finished = clock.now();

    // The scan given up answers at last: too late to count.
    test::LogCapture log;
    clock.advance(2);
    gate.answer(0, {agent("claude", "/usr/bin/claude")});
    ASSERT_TRUE(test::waitFor([&] {
        return static_cast<bool>(
            log.contains(platform::LogLevel::Info, "app",
                         "Dropped the answer of an agent scan that was given up"));
    }));
    EXPECT_EQ(m.installedAgentIDs(), QStringList({"codex"}));
    EXPECT_EQ(m.lastAgentScanDate(), finished);
    EXPECT_FALSE(m.agentScanRunning());
}

TEST_F(AgentScan, AFailedScanSaysWhyAndKeepsWhatTheLastOneFound)
{
    AgentScanController m(clock);
    auto calls = std::make_shared<std::atomic<int>>(0);
    m.setAgentScanner([calls]() -> QList<AgentCLI> {
        switch ((*calls)++) {
        case 0:
            return {agent("claude", "/usr/bin/claude")};
        case 1:
            throw std::runtime_error("PATH unreadable");
        default:
            return {agent("claude", std::nullopt)};
        }
    });
    struct Step
    {
        const char *name;
        std::optional<QString> failure;
        QStringList installed;
    };
    const Step steps[] = {
        {"found one", std::nullopt, {"claude"}},
        {"failed", QStringLiteral("PATH unreadable"), {"claude"}},
        {"found none", std::nullopt, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        clock.advance(AgentScanController::agentScanFreshness + 1);
        m.warmUpAgentScan(clock.now());
        ASSERT_TRUE(test::waitFor([&] { return !m.agentScanRunning(); }));
        EXPECT_EQ(m.agentScanFailure(), step.failure);
        EXPECT_EQ(m.installedAgentIDs(), step.installed);
    }
}
