#pragma once

#include "platform/portal/ScreenCastSession.h"
#include "portal/OpenOutcome.h"
#include "support/WaitFor.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tollix::test {

using namespace std::chrono_literals;

// A test in the headless GNOME session of scripts/with-wayland-session: it
// shows the moving pattern on the desktop and answers the portal's dialog
// as a person would.
// Long enough for a loaded machine that runs many tests at once; a healthy
// session takes a second or two.
constexpr auto sessionLimit = 60s;

class PortalSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOLLIX_WAYLAND_SESSION_DIR"))
            << "run the test under scripts/with-wayland-session";
    }

    void TearDown() override
    {
        for (QProcess *process : {&m_approver, &m_pattern}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // A request that gives up on the dialog long before the five minutes a
    // person gets, so that a dialog nobody answers fails the test in time.
    static platform::ScreenCastRequest request(QString restoreToken = {})
    {
        platform::ScreenCastRequest request;
        request.restoreToken = std::move(restoreToken);
        request.choiceLimit = sessionLimit;
        return request;
    }

    std::unique_ptr<platform::ScreenCastSession> openThroughDialog(QString restoreToken = {})
    {
        startApprover({});
        const auto outcome = startOpening(request(std::move(restoreToken)), &m_context);
        EXPECT_TRUE(test::waitFor([&] { return outcome->done; }, sessionLimit + 10s));
        EXPECT_TRUE(outcome->session) << outcome->error.toStdString();
        expectApproverSucceeded();
        return std::move(outcome->session);
    }

    void startApprover(const QStringList &arguments)
    {
        m_approver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_approver.start(QStringLiteral(TOLLIX_TEST_SHARE_APPROVER), arguments);
        ASSERT_TRUE(m_approver.waitForStarted());
    }

    void expectApproverSucceeded()
    {
        ASSERT_TRUE(test::waitFor([&] { return m_approver.state() == QProcess::NotRunning; },
                                  sessionLimit + 10s));
        EXPECT_EQ(m_approver.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_approver.exitCode(), 0);
    }

    // Shows the pattern and waits until it is on the screen.
    void startPattern()
    {
        m_pattern.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_pattern.start(QStringLiteral(TOLLIX_TEST_WAYLAND_PATTERN), {});
        ASSERT_TRUE(m_pattern.waitForStarted());
        ASSERT_TRUE(test::waitFor([&] { return m_pattern.canReadLine(); }, sessionLimit))
            << "the pattern did not show";
    }

    QObject m_context;
    QProcess m_approver;
    QProcess m_pattern;
};

} // namespace tollix::test
