#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "model/Project.h"

namespace tollix {
class AppSettings;
}

namespace tollix::test {

// A program of ours (the application or a stand-in host) started on the test
// display as a person would meet it, in a home of its own: the library, the
// configuration and data folders and an owner-only runtime folder, on the X
// platform. The rest of the tests' environment stays, the test services'
// session bus above all: the program finds their keyring, their
// accessibility bus and their tray there instead of starting its own.
//
// What the program prints on the chosen channel is gathered as it is read,
// as a whole or a line at a time.
class OnDisplayHost
{
public:
    // Without a home of its own the program shares the tests' surroundings,
    // and only the platform differs.
    enum class Home { own, shared };

    explicit OnDisplayHost(Home home = Home::own, const QString &platform = QStringLiteral("xcb"));
    // Ends the program, then the tray.
    ~OnDisplayHost();

    OnDisplayHost(const OnDisplayHost &) = delete;
    OnDisplayHost &operator=(const OnDisplayHost &) = delete;

    // What the program starts with, for the next start.
    void setPath(const QString &path);
    void setVariable(const QString &name, const QString &value);
    // Clips play through the FFmpeg media backend.
    void useFfmpegMedia();
    // Its log on standard error even where the tests quiet it.
    void keepFullLog();
    // How its output channels go, and which of them output() reads; by
    // default errors go among the tests' and output() reads standard output.
    void setChannels(QProcess::ProcessChannelMode channels,
                     QProcess::ProcessChannel read = QProcess::StandardOutput);

    // Whether the home could be made.
    bool isValid() const;
    QString homePath(const QString &relative) const;
    QString library() const { return homePath(QStringLiteral("library")); }
    // The settings file the program reads at start.
    QString settingsFile() const;
    // Changes the settings in that file; each change is written at once.
    void editSettings(const std::function<void(AppSettings &)> &edit) const;
    // Settings of a tester who has done setup and works on project, with
    // no automatic analysis and no capture sound; edit adds the rest.
    void finishSetup(const QUuid &project,
                     const std::function<void(AppSettings &)> &edit = {}) const;
    const QProcessEnvironment &environment() const { return m_environment; }

    // Starts program in the home, forgetting the output of an earlier run;
    // whether it started.
    [[nodiscard]] bool start(const QString &program, const QStringList &arguments = {});
    // Starts another process in the same surroundings, with its errors
    // shown among the tests' (a second start of the application).
    void startBeside(QProcess &other, const QString &program,
                     const QStringList &arguments = {}) const;
    QProcess &process() { return m_process; }
    qint64 processId() const { return m_process.processId(); }
    void write(const QString &text);

    // Everything the program printed on its output channel so far.
    QString output();
    bool waitForOutput(const QString &text, std::chrono::milliseconds limit);
    // The next whole line the program prints that starts with prefix, past
    // the lines taken before.
    std::optional<QString> nextLineStarting(const QString &prefix, std::chrono::milliseconds limit);

    // Where each of the program's threads is now, for a failure message:
    // a program that stopped answering shows what it waits for.
    QString threadStacks();

    // Ends the program: asked to quit, it has grace to do so before it is
    // killed; with no grace it is killed at once.
    void stop(std::chrono::milliseconds grace = {});

    // The tests' XEmbed tray as the host of the tray icon, in the tests'
    // own surroundings; whether it started and holds the tray's selection.
    [[nodiscard]] bool startTray();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QProcess m_tray;
    QProcess::ProcessChannelMode m_channels = QProcess::ForwardedErrorChannel;
    QProcess::ProcessChannel m_read = QProcess::StandardOutput;
    QString m_output;
    qsizetype m_linesTaken = 0;
};

// A new project named name that records the display's first screen;
// nothing when the display lists no screen.
std::optional<Project> projectRecordingTheDisplay(const QString &name);

// Where a window that settles in steps comes to rest (the tray docks its
// icon so): what look finds, once it has found the same several times in a
// row; none when it did not within limit.
std::optional<QRect> steadyFrame(const std::function<std::optional<QRect>()> &look,
                                 std::chrono::milliseconds limit);

// Whether folder holds a file matching pattern with something in it, at any
// depth.
bool anyFileWithContent(const QString &folder, const QString &pattern);

// The file's bytes, or none when it cannot be read.
QByteArray fileContents(const QString &path);

} // namespace tollix::test
