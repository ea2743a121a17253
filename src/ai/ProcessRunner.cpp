#include "ai/ProcessRunner.h"

#include "ai/AgentCLIScanner.h"
#include "model/CancellationError.h"
#include "platform/queue/OwnThreads.h"

#include <QCoro/QCoroFuture>
#include <QProcessEnvironment>
#include <QSet>

#include <cmath>

namespace tollix::ProcessRunner {

namespace {

// Variables of the user's shell that describe that shell's own session
// rather than the user's set-up, so the app's values stay.
const QSet<QString> &sessionVariables()
{
    static const QSet<QString> names{
        QStringLiteral("PATH"),         QStringLiteral("PWD"), QStringLiteral("OLDPWD"),
        QStringLiteral("SHLVL"),        QStringLiteral("_"),   QStringLiteral("TERM"),
        QStringLiteral("TERM_PROGRAM"),
    };
    return names;
}

std::chrono::milliseconds milliseconds(double seconds)
{
    return std::chrono::milliseconds(std::llround(std::max(seconds, 0.0) * 1000));
}

// A thread of its own per run: a tool may take many minutes, which must not
// hold one of the shared pool's few threads. Quitting stops the tool.
QFuture<platform::ChildProcessOutcome> runOnOwnThread(platform::ChildProcessRun run,
                                                      std::stop_token stop)
{
    return platform::OwnThreads::run(
        u"com.tollix.tool-run",
        [run = std::move(run)](std::stop_token stopped) mutable {
            platform::ChildProcessOutcome outcome = platform::runChildProcess(run, stopped);
            // The run's texts share their data with the caller's: they are
            // let go before the outcome is handed over, not when this thread
            // ends, while the caller may be freeing its own copies.
            run = {};
            return outcome;
        },
        std::move(stop));
}

Result resultOf(const platform::ChildProcessOutcome &outcome, double timeout)
{
    switch (outcome.end) {
    case platform::ChildProcessOutcome::End::launchFailed:
        throw Failure::launch(outcome.launchError);
    case platform::ChildProcessOutcome::End::timedOut:
        throw Failure::timedOut(timeout);
    case platform::ChildProcessOutcome::End::stopped:
        throw CancellationError();
    case platform::ChildProcessOutcome::End::exited:
        break;
    }
    return Result{outcome.exitStatus, QString::fromUtf8(outcome.standardOutput),
                  QString::fromUtf8(outcome.standardError)};
}

} // namespace

Failure::Failure(Kind kind, double limit, QString message)
    : m_kind(kind), m_limit(limit), m_message(std::move(message))
{}

Failure Failure::timedOut(double limit)
{
    return Failure(Kind::timedOut, limit, {});
}

Failure Failure::launch(const QString &message)
{
    return Failure(Kind::launch, 0, message);
}

QString Failure::description() const
{
    switch (m_kind) {
    case Kind::timedOut:
        if (m_limit < 60)
            return QStringLiteral("The agent did not respond within %1 seconds.")
                .arg(static_cast<qint64>(m_limit));
        return QStringLiteral("The agent did not finish within %1 minutes.")
            .arg(static_cast<qint64>(m_limit / 60));
    case Kind::launch:
        break;
    }
    return m_message;
}

QCoro::Task<Result> run(QStringList command, std::optional<QString> currentDirectory,
                        ProcessEnvironment environment, double timeout, RunOptions options)
{
    if (command.isEmpty())
        throw Failure::launch(QStringLiteral("Nothing to run"));
    options.cancellation.throwIfCancelled();

    platform::ChildProcessRun run;
    run.command = std::move(command);
    run.workingDirectory = std::move(currentDirectory);
    run.environment = std::move(environment);
    if (!options.standardInput.isEmpty()) {
        run.input = platform::ChildProcessRun::Input::bytes;
        run.inputBytes = options.standardInput;
    }
    run.limit = milliseconds(timeout);
    run.terminationGrace = milliseconds(options.terminationGrace);

    std::stop_source stop;
    const auto stopOnCancel =
        options.cancellation.onCancel([stop]() mutable { stop.request_stop(); });
    QFuture<platform::ChildProcessOutcome> finished =
        runOnOwnThread(std::move(run), stop.get_token());
    const platform::ChildProcessOutcome outcome = co_await finished;
    co_return resultOf(outcome, timeout);
}

ProcessEnvironment environment()
{
    ProcessEnvironment environment;
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const QString &name : own.keys())
        environment.insert(name, own.value(name));
    const ProcessEnvironment shell = AgentCLIScanner::shellEnvironment();
    for (auto it = shell.cbegin(); it != shell.cend(); ++it)
        if (!sessionVariables().contains(it.key()))
            environment.insert(it.key(), it.value());
    environment.insert(QStringLiteral("PATH"), AgentCLIScanner::searchPath().join(u':'));
    environment.remove(QStringLiteral("CLAUDECODE"));
    return environment;
}

} // namespace tollix::ProcessRunner
