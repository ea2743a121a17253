// The application's own settings pages in the real application on the test
// display: a capture hot key recorded on the shortcuts page marks a bug when
// pressed, a combination another program holds is refused and the old key
// kept, and a new port on the agent handoff page moves the MCP server,
// whether Return or leaving the field commits it.

#include "TestXClient.h"
#include "display/SettingsHostDriver.h"
#include "support/WaitFor.h"

#include "model/HotKeyCombo.h"
#include "model/Project.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QDirIterator>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>

// After the test framework, whose names the X headers' macros would take.
#include <X11/X.h>
#include <X11/keysym.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// Ctrl+Alt+Shift: combinations no desktop or other display test uses.
constexpr quint32 modifiers =
    HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier | HotKeyCombo::shiftModifier;
constexpr unsigned int xModifiers = ControlMask | Mod1Mask | ShiftMask;
const HotKeyCombo firstKey{quint16(XK_F3), modifiers};

// Whether an HTTP server answers a request on the loopback port.
bool httpAnswers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(10'000))
        return false;
    socket.write("GET /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (answer.size() < 8 && socket.waitForReadyRead(10'000))
        answer += socket.readAll();
    return answer.startsWith("HTTP/1.");
}

// Two different ports no one listens on now.
std::optional<std::pair<quint16, quint16>> twoFreePorts()
{
    QTcpServer first;
    QTcpServer second;
    if (!first.listen(QHostAddress::LocalHost) || !second.listen(QHostAddress::LocalHost))
        return std::nullopt;
    return std::pair{first.serverPort(), second.serverPort()};
}

class ApplicationSettingsOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(host.isValid());
        std::optional<Project> project =
            test::projectRecordingTheDisplay(QStringLiteral("Settings display test"));
        ASSERT_TRUE(project);
        LibraryStore(host.library()).saveProjects({*project});
        host.finishSetup(project->id, [](AppSettings &settings) {
            settings.setMcpEnabled(false);
            settings.setHotKey(firstKey);
            settings.setToolWheelHotKey(HotKeyCombo{quint16(XK_F2), modifiers});
        });
    }

    void TearDown() override { host.stop(30s); }

    // A copy: some settings are read as a reference into the settings
    // object, which is gone once this returns.
    template<class Value> std::decay_t<Value> stored(Value (AppSettings::*read)() const)
    {
        platform::UserDefaults defaults(host.settingsFile());
        return (AppSettings(defaults).*read)();
    }

    // The page's scan of the user's editors ends, and the table below the
    // cards it fills comes to rest.
    bool leaderKeyScanEnded()
    {
        return test::waitFor(
            [&] {
                return settings.shows(QStringLiteral("label Leader key detection")) &&
                       !settings.shows(QStringLiteral("label Looking…"));
            },
            60s);
    }

    bool anyCapture() const
    {
        return QDirIterator(host.library() + QStringLiteral("/Sessions"),
                            {QStringLiteral("bug.json")}, QDir::Files, QDirIterator::Subdirectories)
            .hasNext();
    }

    test::OnDisplayHost host;
    test::SettingsHostDriver settings{host};
};

} // namespace

TEST_F(ApplicationSettingsOnDisplay, ARecordedCaptureHotKeyMarksABug)
{
    ASSERT_TRUE(settings.start()) << settings.log();
    ASSERT_TRUE(settings.record()) << settings.log();
    ASSERT_TRUE(settings.showSection(QStringLiteral("shortcuts"))) << settings.log();

    ASSERT_TRUE(leaderKeyScanEnded()) << settings.log();
    ASSERT_TRUE(settings.click(QStringLiteral("recorder capture"))) << settings.log();
    ASSERT_TRUE(settings.press({QStringLiteral("ctrl+alt+shift+F4")}));
    const HotKeyCombo recorded{quint16(XK_F4), modifiers};
    ASSERT_TRUE(test::waitFor([&] { return stored(&AppSettings::hotKey) == recorded; }, 30s))
        << "the recorded key was not stored: " << settings.log();
    EXPECT_FALSE(anyCapture());

    // Pressed anywhere, the new key marks: the capture lands in the library.
    ASSERT_TRUE(settings.press({QStringLiteral("ctrl+alt+shift+F4")}));
    EXPECT_TRUE(test::waitFor([&] { return anyCapture(); }, 60s))
        << "no capture after the new hot key: " << settings.log();
}

TEST_F(ApplicationSettingsOnDisplay, ACombinationAnotherProgramHoldsIsRefusedAndTheOldKeyKept)
{
    // The other program holds Ctrl+Alt+Shift+F5 with Caps Lock on: pressed
    // without it the keys still reach the recorder, and a grab of every lock
    // state fails all the same.
    test::TestXClient other;
    ASSERT_TRUE(other.grabKey(XK_F5, xModifiers | LockMask));
    ASSERT_TRUE(settings.start()) << settings.log();
    ASSERT_TRUE(settings.showSection(QStringLiteral("shortcuts"))) << settings.log();

    ASSERT_TRUE(leaderKeyScanEnded()) << settings.log();
    ASSERT_TRUE(settings.click(QStringLiteral("recorder capture"))) << settings.log();
    ASSERT_TRUE(settings.press({QStringLiteral("ctrl+alt+shift+F5")}));
    const std::optional<QString> problem =
        settings.lineStarting(QStringLiteral("problem Shortcut "));
    ASSERT_TRUE(problem) << settings.log();
    EXPECT_EQ(*problem, QStringLiteral("problem Shortcut Ctrl+Alt+Shift+F5 is not available | "
                                       "The system refused to register it — another app "
                                       "probably owns that combination. Pick a different "
                                       "shortcut under Shortcuts."));

    EXPECT_EQ(stored(&AppSettings::hotKey), firstKey);
    // The old key is grabbed again: no other program can take it now.
    EXPECT_FALSE(other.grabKey(XK_F3, xModifiers));
    other.ungrabKey(XK_F5, xModifiers | LockMask);
}

TEST_F(ApplicationSettingsOnDisplay, ANewPortMovesTheMcpServer)
{
    const auto ports = twoFreePorts();
    ASSERT_TRUE(ports);
    const quint16 first = ports->first;
    const quint16 second = ports->second;
    host.editSettings([&](AppSettings &edit) {
        edit.setMcpEnabled(true);
        edit.setMcpPort(first);
    });
    ASSERT_TRUE(settings.start()) << settings.log();
    ASSERT_TRUE(test::waitFor([&] { return httpAnswers(first); }, 60s))
        << "the server did not answer on its first port: " << settings.log();
    ASSERT_TRUE(settings.showSection(QStringLiteral("handoff"))) << settings.log();

    ASSERT_TRUE(settings.click(QStringLiteral("port"))) << settings.log();
    ASSERT_TRUE(settings.press({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(settings.type(QString::number(second)));
    ASSERT_TRUE(settings.press({QStringLiteral("Return")}));

    EXPECT_TRUE(test::waitFor([&] { return httpAnswers(second); }, 60s))
        << "the server did not answer on the new port: " << settings.log();
    EXPECT_TRUE(test::waitFor([&] { return !httpAnswers(first); }, 60s))
        << "the old port still answers";
    EXPECT_EQ(stored(&AppSettings::mcpPort), second);

    // A port another program holds, left in the field with Tab: the server
    // moves all the same, and the problem names where to pick another.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(settings.press({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(settings.type(QString::number(holder.serverPort())));
    ASSERT_TRUE(settings.press({QStringLiteral("Tab")}));
    const std::optional<QString> problem =
        settings.lineStarting(QStringLiteral("problem Coding-agent server (MCP) didn't start | "));
    ASSERT_TRUE(problem) << "the server did not try the held port: " << settings.log();
    EXPECT_TRUE(problem->endsWith(QStringLiteral(" Port %1 may be in use — pick another under "
                                                 "Settings → Agent handoff.")
                                      .arg(holder.serverPort())))
        << problem->toStdString();
}
