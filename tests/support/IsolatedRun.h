#pragma once

#include <QStringList>

#include <gtest/gtest.h>

namespace tollix::test {

// For a test that needs surroundings of its own which would disturb the rest
// of the process or the tests running beside it (a session bus without a
// Secret Service, a keyring it may lock). The test runs itself again in a
// child process started through a launcher and checks the outcome:
//
//     if (!inIsolatedRun()) {
//         EXPECT_TRUE(runCurrentTestIsolated({"dbus-run-session", "--"}));
//         return;
//     }
//     ... the checks, which now run in the child ...
bool inIsolatedRun();

// Runs the current test in this test executable, started as the last
// arguments of launcher; succeeds when the child's test passed. A failure
// shows the child's output.
::testing::AssertionResult runCurrentTestIsolated(const QStringList &launcher);

} // namespace tollix::test
