#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <stop_token>

namespace tollix {

// The variables of a child's environment, by name.
using ProcessEnvironment = QMap<QString, QString>;

// What to start and how long to let it run.
struct ChildProcessRun
{
    enum class Input { inherited, nullDevice, bytes };

    // The executable's path first, then its arguments, passed as they are.
    QStringList command;
    // Nothing: the app's own working directory.
    std::optional<QString> workingDirectory;
    // Nothing: the app's own environment; otherwise the child's whole one.
    std::optional<ProcessEnvironment> environment;
    Input input = Input::nullDevice;
    // Written to the child's standard input, which is then closed.
    QByteArray inputBytes;
    // False: standard error goes to the null device.
    bool captureStandardError = true;
    std::chrono::milliseconds limit{0};
    // How long a child may take to go after the termination signal before it
    // is killed; also how long leftover output is awaited once it has ended.
    std::chrono::milliseconds terminationGrace{2000};
};

struct ChildProcessOutcome
{
    enum class End { exited, launchFailed, timedOut, stopped };

    End end = End::exited;
    // The exit status, or 128 plus the signal number for a child that a
    // signal ended.
    int exitStatus = 0;
    QByteArray standardOutput;
    QByteArray standardError;
    // Why the child could not be started.
    QString launchError;
};

// Starts a child in a session and process group of its own (so it has no
// controlling terminal and its helpers can be stopped with it), feeds its
// standard input, gathers its output while it runs and blocks the calling
// thread until it has ended. When the limit passes or stop is requested, the
// whole group gets SIGTERM and, after the grace, SIGKILL. Helpers that the
// child leaves behind are ended the same way when it exits, so nothing of a
// run outlives it.
ChildProcessOutcome runChildProcess(const ChildProcessRun &run, std::stop_token stop = {});

} // namespace tollix
