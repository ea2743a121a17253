#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QByteArrayView>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace tollix::platform {

// The variables of a child's environment, by name.
using ProcessEnvironment = QMap<QString, QString>;

// What to start and how long to let it run.
struct ChildProcessRun
{
    enum class Input { inherited, nullDevice, bytes };
    enum class Output { standardOutput, standardError };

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
    // Bytes kept of each output stream: beyond them the earliest go, so a
    // child that prints for hours cannot exhaust the app's memory.
    qsizetype outputLimit = 64 * 1024 * 1024;
    // When set, output is handed here as it arrives, on the calling thread,
    // instead of being gathered into the outcome.
    std::function<void(Output stream, QByteArrayView bytes)> onOutput;
    // How long leftover output is awaited once the child has ended; nothing:
    // the termination grace.
    std::optional<std::chrono::milliseconds> outputLinger;
};

struct ChildProcessOutcome
{
    enum class End { exited, launchFailed, timedOut, stopped };

    End end = End::exited;
    // The exit status, or 128 plus the signal number for a child that a
    // signal ended.
    int exitStatus = 0;
    // The signal that ended the child; 0 when it exited by itself.
    int signal = 0;
    // What the child wrote, or the end of it past the output limit (cut
    // after a UTF-8 sequence).
    QByteArray standardOutput;
    QByteArray standardError;
    bool standardOutputCut = false;
    bool standardErrorCut = false;
    // Why the child could not be started.
    QString launchError;
};

// Starts a child in a process group of its own, without a controlling
// terminal, feeds its standard input, gathers its output while it runs and
// blocks the calling thread until it has ended. When the limit passes or stop
// is requested, the child's group gets SIGTERM and, after the grace, it and
// everything it started are killed. Nothing the child starts outlives the
// run, not even a process that left its group or session: a small guard
// process stands between the app and the child, adopts whatever the child
// leaves behind and ends it all when the child exits, when the run is over or
// when the thread that started it, or the app, dies (even by SIGKILL).
ChildProcessOutcome runChildProcess(const ChildProcessRun &run, std::stop_token stop = {});

// Makes this process adopt the orphaned descendants of its children instead
// of the init process, so that they stay where the app can end them. Called
// once at start-up by the application (and by tests that start children).
// False when the system refused.
bool becomeSubreaper();

} // namespace tollix::platform
