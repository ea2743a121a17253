// The running application left alone: how much CPU it uses and how much
// memory it keeps while idle over a library of 1,000 captures.
// Run on a display: scripts/with-test-services build/bench/bench_idle [seconds]
// Goal: under 0.01 CPU seconds over 30 s (no timer runs) and under 80 MB
// resident.

#include "support/BenchLibrary.h"

#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

// User and system CPU seconds of a process so far.
std::optional<double> cpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The command name may hold spaces: the fields start after its ")".
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

std::optional<double> residentMegabytes(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
                     "bench_idle needs a display: run it under scripts/with-test-services\n");
        return 2;
    }
    QTemporaryDir home;
    const QString library = home.filePath(QStringLiteral("library"));
    tollix::bench::buildLibrary(library, 20, 50);
    {
        tollix::platform::UserDefaults defaults(
            home.filePath(QStringLiteral("config/tollix/defaults.json")));
        tollix::AppSettings settings(defaults);
        settings.setHasCompletedOnboarding(true);
        settings.setAutoAnalyze(false);
    }
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TOLLIX_LIBRARY_ROOT"), library);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    QProcess tollix;
    tollix.setProcessEnvironment(environment);
    tollix.setProcessChannelMode(QProcess::ForwardedChannels);
    tollix.start(QStringLiteral(TOLLIX_BINARY), {});
    if (!tollix.waitForStarted()) {
        std::fprintf(stderr, "bench_idle: %s does not start\n", TOLLIX_BINARY);
        return 1;
    }
    // Start-up (the library load and its repairs) is not idle time: it
    // counts as over once a whole second passes without CPU use, or after a
    // minute.
    for (int second = 0; second < 60; ++second) {
        const auto before = cpuSeconds(tollix.processId());
        QThread::sleep(1);
        const auto after = cpuSeconds(tollix.processId());
        if (!before || !after || *after == *before)
            break;
    }
    const auto cpuBefore = cpuSeconds(tollix.processId());
    QThread::sleep(seconds);
    const auto cpuAfter = cpuSeconds(tollix.processId());
    const auto resident = residentMegabytes(tollix.processId());
    tollix.terminate();
    tollix.waitForFinished(120'000);
    if (!cpuBefore || !cpuAfter || !resident) {
        std::fprintf(stderr, "bench_idle: the application ended early\n");
        return 1;
    }
    const double used = *cpuAfter - *cpuBefore;
    std::printf("idle %d s over 1000 captures: %.3f CPU s (goal < 0.01), %.1f MB resident "
                "(goal < 80)\n",
                seconds, used, *resident);
    return 0;
}
