#include "ai/AgentCLIScanner.h"

#include "model/AppLog.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>
#include <QtConcurrent>

#include <mutex>

#include <pwd.h>
#include <unistd.h>

namespace tollix::AgentCLIScanner {

namespace {

const QString environmentMarker = QStringLiteral("__TOLLIX_ENVIRONMENT__");

std::mutex limitsMutex;
Limits currentLimits;

struct KeptEnvironment
{
    std::mutex mutex;
    std::optional<ProcessEnvironment> environment;
};

KeptEnvironment &keptEnvironment()
{
    static KeptEnvironment kept;
    return kept;
}

QString passwordDatabaseShell()
{
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(bufferSize > 0 ? bufferSize : 16384, '\0');
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_shell)
        return {};
    return QString::fromLocal8Bit(found->pw_shell);
}

QStringList nonEmptyPieces(const QString &text, QChar separator)
{
    return text.split(separator, Qt::SkipEmptyParts);
}

QStringList splitLines(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

ProcessEnvironment readInteractiveShellEnvironment()
{
    const Limits waits = limits();
    platform::ChildProcessRun run;
    run.command = {shellProgram(), QStringLiteral("-ilc"),
                   QStringLiteral("printf '%1'; env -0").arg(environmentMarker)};
    run.input = platform::ChildProcessRun::Input::nullDevice;
    run.captureStandardError = false;
    run.limit = waits.interactiveShell;
    run.terminationGrace = waits.terminationGrace;
    const platform::ChildProcessOutcome outcome = platform::runChildProcess(run);
    switch (outcome.end) {
    case platform::ChildProcessOutcome::End::launchFailed:
        AppLog::app().error(
            QStringLiteral("Could not run the interactive shell for its environment: %1"),
            outcome.launchError);
        return {};
    case platform::ChildProcessOutcome::End::timedOut:
    case platform::ChildProcessOutcome::End::stopped:
        AppLog::app().error(
            QStringLiteral("The interactive shell took too long to report its environment"));
        return {};
    case platform::ChildProcessOutcome::End::exited:
        break;
    }
    return parseShellEnvironment(outcome.standardOutput);
}

QString joinedPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir() &&
           ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

} // namespace

Limits limits()
{
    std::lock_guard lock(limitsMutex);
    return currentLimits;
}

void setLimits(const Limits &limits)
{
    std::lock_guard lock(limitsMutex);
    currentLimits = limits;
}

QString shellProgram()
{
    if (qEnvironmentVariableIsSet("SHELL"))
        return qEnvironmentVariable("SHELL");
    const QString loginShell = passwordDatabaseShell();
    return loginShell.isEmpty() ? QStringLiteral("/bin/sh") : loginShell;
}

QStringList loginShellPath()
{
    const Limits waits = limits();
    platform::ChildProcessRun run;
    run.command = {shellProgram(), QStringLiteral("-lc"), QStringLiteral("printf %s \"$PATH\"")};
    run.input = platform::ChildProcessRun::Input::inherited;
    run.captureStandardError = false;
    run.limit = waits.loginShell;
    run.terminationGrace = waits.terminationGrace;
    const platform::ChildProcessOutcome outcome = platform::runChildProcess(run);
    switch (outcome.end) {
    case platform::ChildProcessOutcome::End::launchFailed:
        AppLog::app().error(QStringLiteral("Could not run login shell for PATH: %1"),
                            outcome.launchError);
        return {};
    case platform::ChildProcessOutcome::End::timedOut:
    case platform::ChildProcessOutcome::End::stopped:
        AppLog::app().error(QStringLiteral(
            "Login shell took too long to report PATH; using known directories only"));
        return {};
    case platform::ChildProcessOutcome::End::exited:
        break;
    }
    return nonEmptyPieces(QString::fromUtf8(outcome.standardOutput), u':');
}

ProcessEnvironment shellEnvironment()
{
    KeptEnvironment &kept = keptEnvironment();
    std::lock_guard lock(kept.mutex);
    if (!kept.environment)
        kept.environment = readInteractiveShellEnvironment();
    return *kept.environment;
}

void forgetShellEnvironment()
{
    KeptEnvironment &kept = keptEnvironment();
    std::lock_guard lock(kept.mutex);
    kept.environment.reset();
}

ProcessEnvironment parseShellEnvironment(const QByteArray &output)
{
    const QString text = QString::fromUtf8(output);
    const qsizetype marker = text.indexOf(environmentMarker);
    if (marker < 0)
        return {};
    ProcessEnvironment environment;
    const QString variables = text.mid(marker + environmentMarker.size());
    for (const QString &piece : nonEmptyPieces(variables, QChar(u'\0'))) {
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            continue;
        environment.insert(piece.left(equals), piece.mid(equals + 1));
    }
    return environment;
}

QStringList knownDirectories()
{
    const QString home = QDir::homePath();
    return {
        QStringLiteral("/usr/local/bin"),
        QStringLiteral("/usr/bin"),
        QStringLiteral("/bin"),
        home + QStringLiteral("/.local/bin"),
        home + QStringLiteral("/.bun/bin"),
        home + QStringLiteral("/.cargo/bin"),
        home + QStringLiteral("/.deno/bin"),
        home + QStringLiteral("/.npm-global/bin"),
        home + QStringLiteral("/.volta/bin"),
        home + QStringLiteral("/.yarn/bin"),
        home + QStringLiteral("/bin"),
        home + QStringLiteral("/.codeium/bin"),
    };
}

QStringList searchPath()
{
    const QStringList appFolders = nonEmptyPieces(qEnvironmentVariable("PATH"), u':');
    QStringList merged;
    QSet<QString> seen;
    for (const QStringList &folders : {loginShellPath(), appFolders, knownDirectories()}) {
        for (const QString &folder : folders) {
            if (!seen.contains(folder)) {
                seen.insert(folder);
                merged.append(folder);
            }
        }
    }
    return merged;
}

std::optional<QString> resolve(const QStringList &commands, const QStringList &folders)
{
    for (const QString &command : commands) {
        for (const QString &folder : folders) {
            const QString candidate = joinedPath(folder, command);
            if (isExecutableFile(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

QList<AgentCLI> locate(const QStringList &folders)
{
    QList<AgentCLI> located;
    for (AgentCLI agent : AgentCLI::catalog()) {
        agent.path = resolve(agent.commands, folders);
        located.append(agent);
    }
    return located;
}

VersionProbe probeVersion(const QString &path, const std::optional<QStringList> &folders)
{
    const Limits waits = limits();
    ProcessEnvironment environment;
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const QString &name : own.keys())
        environment.insert(name, own.value(name));
    environment.insert(QStringLiteral("PATH"), (folders ? *folders : searchPath()).join(u':'));

    platform::ChildProcessRun run;
    run.command = {path, QStringLiteral("--version")};
    run.environment = environment;
    run.input = platform::ChildProcessRun::Input::nullDevice;
    run.limit = waits.versionProbe;
    run.terminationGrace = waits.terminationGrace;
    const platform::ChildProcessOutcome outcome = platform::runChildProcess(run);
    switch (outcome.end) {
    case platform::ChildProcessOutcome::End::launchFailed:
        return {false, QStringLiteral("can't launch: ") + outcome.launchError};
    case platform::ChildProcessOutcome::End::timedOut:
    case platform::ChildProcessOutcome::End::stopped:
        return {false, QStringLiteral("did not respond to --version")};
    case platform::ChildProcessOutcome::End::exited:
        break;
    }

    const QString output = QString::fromUtf8(outcome.standardOutput).trimmed();
    const QString errors = QString::fromUtf8(outcome.standardError).trimmed();
    if (outcome.exitStatus == 0) {
        const QStringList lines = splitLines(output);
        return {true, lines.isEmpty() ? QStringLiteral("runs") : lines.first()};
    }
    const QStringList lines = splitLines(errors.isEmpty() ? output : errors);
    return {false,
            lines.isEmpty() ? QStringLiteral("exit %1").arg(outcome.exitStatus) : lines.first()};
}

QCoro::Task<VersionProbe> probeVersionAsync(QString path)
{
    QFuture<VersionProbe> probing = QtConcurrent::run([path] { return probeVersion(path); });
    const VersionProbe probe = co_await probing;
    co_return probe;
}

QList<AgentCLI> scan()
{
    const QStringList folders = searchPath();
    QList<AgentCLI> agents = locate(folders);
    for (AgentCLI &agent : agents) {
        if (!agent.path)
            continue;
        const VersionProbe probe = probeVersion(*agent.path, folders);
        if (probe.succeeded)
            agent.version = probe.text;
        else
            agent.problem = probe.text;
    }
    return agents;
}

} // namespace tollix::AgentCLIScanner
