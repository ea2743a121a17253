// Starts the command given as its arguments the way Tollix starts a tool, and
// waits for it, so that a test can kill this process while the tool runs.
#include "platform/process/ChildProcess.h"

#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    tollix::platform::becomeSubreaper();
    tollix::platform::ChildProcessRun run;
    for (int i = 1; i < argc; ++i)
        run.command.append(QString::fromLocal8Bit(argv[i]));
    run.limit = std::chrono::minutes(10);
    const auto outcome = tollix::platform::runChildProcess(run);
    std::fwrite(outcome.standardOutput.constData(), 1, size_t(outcome.standardOutput.size()),
                stdout);
    return outcome.exitStatus;
}
