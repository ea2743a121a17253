#pragma once

#include "model/CancellationToken.h"
#include "platform/errors/Error.h"
#include "platform/process/ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace tollix {

using platform::ProcessEnvironment;

// Runs one command-line tool to its end without blocking the caller, and
// builds the environment that coding-agent tools run in.
namespace ProcessRunner {

// The outcome of a process that ended.
struct Result
{
    // The exit status, or 128 plus the signal number for a process that a
    // signal ended.
    int exitCode = 0;
    // Everything written to standard output and standard error, as UTF-8
    // with invalid sequences replaced; nothing is trimmed.
    QString standardOutput;
    QString standardError;

    friend bool operator==(const Result &, const Result &) = default;
};

// A run that did not end with a result.
class Failure : public platform::Error<Failure>
{
public:
    enum class Kind { timedOut, launch };

    // The limit passed; carries it in seconds.
    static Failure timedOut(double limit);
    // The process could not be started.
    static Failure launch(const QString &message);

    Kind kind() const { return m_kind; }
    double limit() const { return m_limit; }
    const QString &message() const { return m_message; }
    QString description() const;

private:
    Failure(Kind kind, double limit, QString message);

    Kind m_kind;
    double m_limit;
    QString m_message;
};

struct RunOptions
{
    // Written to the process's standard input, which is then closed; empty:
    // standard input is the null device.
    QByteArray standardInput;
    // Cancelling stops the process like the time limit does and ends the run
    // with CancellationError.
    CancellationToken cancellation;
    // Seconds between the termination signal and the kill.
    double terminationGrace = 2.0;
};

// Runs command (the executable's absolute path first; no shell) in
// currentDirectory (the app's when absent) with environment as its whole
// environment. The process and everything it started get SIGTERM when
// timeout seconds have passed or the run is cancelled, and SIGKILL after the
// grace. Throws Failure when it cannot be started or times out.
QCoro::Task<Result> run(QStringList command, std::optional<QString> currentDirectory,
                        ProcessEnvironment environment, double timeout, RunOptions options);

// The same with the standard options. (A coroutine must not take default
// arguments: GCC 12 destroys such an argument twice.)
inline QCoro::Task<Result> run(QStringList command, std::optional<QString> currentDirectory,
                               ProcessEnvironment environment, double timeout)
{
    return run(std::move(command), std::move(currentDirectory), std::move(environment), timeout,
               RunOptions{});
}

// The environment for a coding-agent tool: the app's own, completed with the
// user's interactive-shell variables and with the full search path as PATH.
// Blocks while the user's shells run.
ProcessEnvironment environment();

} // namespace ProcessRunner

} // namespace tollix
