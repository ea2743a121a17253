#pragma once

#include "model/AgentCLI.h"
#include "platform/process/ChildProcess.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace tollix {
using platform::ProcessEnvironment;
}

// Finds out which coding-agent tools are installed, where, and whether they
// run. Every operation blocks its calling thread while shells or tools run;
// run them off the main thread.
namespace tollix::AgentCLIScanner {

// How long the shells and tools may take. Tests shorten them.
struct Limits
{
    std::chrono::milliseconds loginShell{3000};
    std::chrono::milliseconds interactiveShell{5000};
    std::chrono::milliseconds versionProbe{8000};
    // After the termination signal, before a shell or tool is killed.
    std::chrono::milliseconds terminationGrace{1000};
};

Limits limits();
void setLimits(const Limits &limits);

// The user's shell: SHELL, else the login shell of the password database,
// else /bin/sh.
QString shellProgram();

// The folders of the PATH that a login shell reports; empty on any failure.
QStringList loginShellPath();

// The environment that an interactive shell reports, worked out by the first
// caller and then kept for the rest of the run (empty on any failure).
ProcessEnvironment shellEnvironment();
// Forgets the kept environment, so that the next use asks the shell again.
void forgetShellEnvironment();
// The variables in an interactive shell's output: everything after the
// marker, as NUL-separated NAME=value pieces.
ProcessEnvironment parseShellEnvironment(const QByteArray &output);

// Folders where agent tools are commonly installed.
QStringList knownDirectories();
// The login shell's folders, then the app's PATH, then the known folders,
// each folder once.
QStringList searchPath();

// The first executable file found, command names as the outer loop.
std::optional<QString> resolve(const QStringList &commands, const QStringList &folders);
// The catalogue with each tool's path filled in where it was found.
QList<AgentCLI> locate(const QStringList &folders);

struct VersionProbe
{
    bool succeeded = false;
    QString text;

    friend bool operator==(const VersionProbe &, const VersionProbe &) = default;
};

// Runs the executable with "--version", with PATH set to folders (the search
// path when absent).
VersionProbe probeVersion(const QString &path,
                          const std::optional<QStringList> &folders = std::nullopt);
// The same on a worker thread, with the search path worked out there.
QCoro::Task<VersionProbe> probeVersionAsync(QString path);

// The catalogue, each installed tool with its path and its version or problem.
QList<AgentCLI> scan();

} // namespace tollix::AgentCLIScanner
