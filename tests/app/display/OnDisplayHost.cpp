#include "display/OnDisplayHost.h"

#include "support/ChildProcessLifetime.h"
#include "support/WaitFor.h"
#include "windows/shell/ShownWindows.h"

#include "capture/AvailableContent.h"
#include "capture/CaptureSources.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <utility>

namespace tollix::test {

OnDisplayHost::OnDisplayHost(Home home, const QString &platform)
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (home == Home::shared)
        return;
    m_home = std::make_unique<QTemporaryDir>();
    // The runtime folder holds the single-instance socket: only its owner
    // may use it.
    QDir().mkpath(homePath(QStringLiteral("run")));
    QFile::setPermissions(homePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_environment.insert(QStringLiteral("TOLLIX_LIBRARY_ROOT"), library());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), homePath(QStringLiteral("config")));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), homePath(QStringLiteral("data")));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), homePath(QStringLiteral("run")));
}

OnDisplayHost::~OnDisplayHost()
{
    for (QProcess *process : {&m_process, &m_tray}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10'000);
        }
    }
}

void OnDisplayHost::setPath(const QString &path)
{
    m_environment.insert(QStringLiteral("PATH"), path);
}

void OnDisplayHost::setVariable(const QString &name, const QString &value)
{
    m_environment.insert(name, value);
}

void OnDisplayHost::useFfmpegMedia()
{
    m_environment.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("ffmpeg"));
}

void OnDisplayHost::keepFullLog()
{
    m_environment.remove(QStringLiteral("TOLLIX_LOG_QUIET"));
}

void OnDisplayHost::setChannels(QProcess::ProcessChannelMode channels,
                                QProcess::ProcessChannel read)
{
    m_channels = channels;
    m_read = read;
}

bool OnDisplayHost::isValid() const
{
    return !m_home || m_home->isValid();
}

QString OnDisplayHost::homePath(const QString &relative) const
{
    return m_home ? m_home->filePath(relative) : QString();
}

QString OnDisplayHost::settingsFile() const
{
    return homePath(QStringLiteral("config/tollix/defaults.json"));
}

void OnDisplayHost::editSettings(const std::function<void(AppSettings &)> &edit) const
{
    platform::UserDefaults defaults(settingsFile());
    AppSettings settings(defaults);
    edit(settings);
}

void OnDisplayHost::finishSetup(const QUuid &project,
                                const std::function<void(AppSettings &)> &edit) const
{
    editSettings([&](AppSettings &settings) {
        settings.setHasCompletedOnboarding(true);
        settings.setActiveProjectID(project.toString(QUuid::WithoutBraces).toUpper());
        settings.setAutoAnalyze(false);
        settings.setPlayCaptureSound(false);
        if (edit)
            edit(settings);
    });
}

bool OnDisplayHost::start(const QString &program, const QStringList &arguments)
{
    m_output.clear();
    m_linesTaken = 0;
    m_process.setProcessEnvironment(m_environment);
    m_process.setProcessChannelMode(m_channels);
    m_process.setReadChannel(QProcess::StandardOutput);
    endWithTheTest(m_process, SIGKILL);
    m_process.start(program, arguments);
    return m_process.waitForStarted();
}

void OnDisplayHost::startBeside(QProcess &other, const QString &program,
                                const QStringList &arguments) const
{
    other.setProcessEnvironment(m_environment);
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTheTest(other, SIGKILL);
    other.start(program, arguments);
}

void OnDisplayHost::write(const QString &text)
{
    m_process.write(text.toUtf8());
}

QString OnDisplayHost::output()
{
    m_output +=
        QString::fromUtf8(m_read == QProcess::StandardError ? m_process.readAllStandardError()
                                                            : m_process.readAllStandardOutput());
    return m_output;
}

bool OnDisplayHost::waitForOutput(const QString &text, std::chrono::milliseconds limit)
{
    return waitFor([&] { return output().contains(text); }, limit);
}

std::optional<QString> OnDisplayHost::nextLineStarting(const QString &prefix,
                                                       std::chrono::milliseconds limit)
{
    std::optional<QString> found;
    waitFor(
        [&] {
            output();
            qsizetype end = 0;
            while ((end = m_output.indexOf(u'\n', m_linesTaken)) >= 0) {
                const QString line = m_output.mid(m_linesTaken, end - m_linesTaken);
                m_linesTaken = end + 1;
                if (line.startsWith(prefix)) {
                    found = line;
                    return true;
                }
            }
            return false;
        },
        limit);
    return found;
}

QString OnDisplayHost::threadStacks()
{
    if (m_process.state() != QProcess::Running)
        return QStringLiteral("(the program has ended)");
    QProcess debugger;
    debugger.setProcessChannelMode(QProcess::MergedChannels);
    debugger.start(QStringLiteral("gdb"),
                   {QStringLiteral("-batch"), QStringLiteral("-p"), QString::number(processId()),
                    QStringLiteral("-ex"), QStringLiteral("thread apply all bt 25")});
    if (!debugger.waitForFinished(60'000))
        return QStringLiteral("(no stacks: gdb did not answer)");
    return QString::fromUtf8(debugger.readAll());
}

void OnDisplayHost::stop(std::chrono::milliseconds grace)
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (grace.count() > 0) {
        m_process.terminate();
        if (m_process.waitForFinished(int(grace.count())))
            return;
    }
    m_process.kill();
    m_process.waitForFinished(10'000);
}

bool OnDisplayHost::startTray()
{
    m_tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTheTest(m_tray, SIGKILL);
    m_tray.start(QStringLiteral(TOLLIX_TEST_TRAY), {});
    if (!m_tray.waitForStarted())
        return false;
    // The application looks for a tray when it starts: the tray holds its
    // selection first.
    ShownWindows windows;
    return waitFor([&] { return windows.hasSelectionOwner("_NET_SYSTEM_TRAY_S0"); },
                   std::chrono::seconds(30));
}

std::optional<Project> projectRecordingTheDisplay(const QString &name)
{
    const AvailableContent content = AvailableContent::read();
    if (content.displays.isEmpty())
        return std::nullopt;
    Project project;
    project.id = QUuid::createUuid();
    project.name = name;
    project.createdAt = QDateTime::currentDateTimeUtc();
    project.sourceKey = CaptureSources::key(CaptureSource{content.displays.first()});
    return project;
}

std::optional<QRect> steadyFrame(const std::function<std::optional<QRect>()> &look,
                                 std::chrono::milliseconds limit)
{
    std::optional<QRect> frame;
    int still = 0;
    const bool settled = waitFor(
        [&] {
            const std::optional<QRect> before = std::exchange(frame, look());
            still = frame && before == frame ? still + 1 : 0;
            return still >= 6;
        },
        limit);
    return settled ? frame : std::nullopt;
}

bool anyFileWithContent(const QString &folder, const QString &pattern)
{
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (QFileInfo(it.next()).size() > 0)
            return true;
    }
    return false;
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tollix::test
