#pragma once

#include <QProcess>

namespace tollix::test {

// Makes the process that process starts next receive signal as soon as the
// test process ends, however it ends. A helper left behind by a test that
// crashed would otherwise run on, holding the test's output open, so that
// CTest waits for it until its time limit.
void endWithTheTest(QProcess &process, int signal);

} // namespace tollix::test
