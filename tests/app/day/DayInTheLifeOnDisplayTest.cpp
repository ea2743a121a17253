// A tester's day with the real application on the test display, as a new
// user meets it: the settings a first start makes (talk to capture on,
// automatic analysis with a coding agent), a tray host, a stand-in agent
// tool and a microphone that sends nothing. Setup, recording, marks from
// the hot key, the tray and the capture bar, a typed note, the analysis, the
// Latest panel and the Bugs window, stopping, quitting while a capture
// saves, and starting again. At every step the application's event loop
// answers, and at the end nothing the tester made is lost.

#include "FakeAgentTools.h"
#include "TestXClient.h"
#include "app/library/CaptureLibrary.h"
#include "display/EventLoopPing.h"
#include "display/OnDisplayHost.h"
#include "display/WindowMapWatch.h"
#include "display/XdotoolQueries.h"
#include "support/FolderSnapshot.h"
#include "support/SourcesOverModel.h"
#include "support/WaitFor.h"
#include "windows/shell/ShownWindows.h"

#include "app/AppModel.h"
#include "app/library/SavedCaptureState.h"
#include "app/library/SavedCapturesController.h"
#include "app/ports/ModelSetupPort.h"
#include "model/AgentCLI.h"
#include "model/BugCapture.h"
#include "model/CancellationToken.h"
#include "model/Session.h"
#include "platform/clock/TimerSource.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/kit/Palette.h"
#include "ui/latest/SavedCaptureView.h"
#include "ui/setup/AgentPickerStepView.h"
#include "ui/setup/FixHandoffStepView.h"
#include "ui/setup/OnboardingKit.h"
#include "ui/setup/SetupWindow.h"
#include "ui/shell/StatusMenuEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <memory>
#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

const QString projectName = QStringLiteral("Display QA");
const QString typedNote = QStringLiteral("Checkout button does nothing");
const QString noteAtQuit = QStringLiteral("Cart total ignores the coupon");

// A pixel of a main-action button's fill, whatever the antialiasing left.
bool isMainActionFill(QRgb pixel)
{
    const QColor fill = Palette::accent();
    return std::abs(qRed(pixel) - fill.red()) < 24 && std::abs(qGreen(pixel) - fill.green()) < 24 &&
           std::abs(qBlue(pixel) - fill.blue()) < 24;
}

// What the stand-in agent answers for every capture.
const QByteArray cannedReport = R"({"type":"result","subtype":"success","is_error":false,
  "result":"done","usage":{"input_tokens":900,"output_tokens":250},
  "structured_output":{"title":"Checkout button does nothing",
    "summary":"Clicking the button has no effect.","outcome":"confirmed","confidence":0.9,
    "report_type":"bug","bug_window":{"start":"0:01","end":"0:03"},"evidence":"screenshot",
    "screenshot_time":"0:02"}})";

QCoro::Task<std::optional<QString>> agentIsReady(AgentCLI, CancellationToken)
{
    co_return std::nullopt;
}

bool clickAt(const QPoint &point, int button = 1, const QStringList &modifiers = {})
{
    QStringList arguments{"mousemove", "--sync", QString::number(point.x()),
                          QString::number(point.y())};
    for (const QString &key : modifiers)
        arguments << "keydown" << key;
    arguments << "click" << QString::number(button);
    for (const QString &key : modifiers)
        arguments << "keyup" << key;
    return test::xdotool(arguments);
}

// The processes whose parent is pid and that have ended without being
// waited for.
QStringList zombieChildren(qint64 pid)
{
    QStringList zombies;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = test::fileContents(QStringLiteral("/proc/%1/stat").arg(entry));
        // "pid (name) state ppid ...": the name may hold spaces.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].toLongLong() == pid)
            zombies.append(QString::fromUtf8(stat.left(close + 1)));
    }
    return zombies;
}

class DayInTheLifeOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        const QString microphone = qEnvironmentVariable("TOLLIX_TEST_MIC_FIFO");
        ASSERT_FALSE(microphone.isEmpty()) << "needs scripts/with-test-services";
        // The stand-in agent tool, on the PATH the user's login shell gives.
        const AgentCLI claude = tools.install("claude");
        tools.setVersion("claude", "2.0.14\n");
        tools.setSignIn("claude", R"({"loggedIn":true})");
        tools.setReply("claude", cannedReport);
        claudePath = *claude.path;

        host = std::make_unique<test::OnDisplayHost>();
        ASSERT_TRUE(host->isValid());
        library = host->library();
        // The sound server of the test services, whose microphone is the
        // silent pipe: the application's own runtime folder has none.
        const QString runtime = QFileInfo(microphone).absolutePath();
        host->setVariable(QStringLiteral("PULSE_SERVER"),
                          QStringLiteral("unix:") + runtime + QStringLiteral("/pulse/native"));
        host->keepFullLog();
        host->setChannels(QProcess::SeparateChannels, QProcess::StandardError);
        ASSERT_TRUE(test::xdotool({"mousemove", "--sync", "5", "1070"}));
        ASSERT_TRUE(host->startTray());
        ASSERT_TRUE(
            test::waitFor([&] { return windows.hasSelectionOwner("_NET_SYSTEM_TRAY_S0"); }, 30s));
    }

    void TearDown() override
    {
        if (host)
            host->stop(60s);
    }

    // --- Looking at the display

    QList<test::ShownWindows::Shown> tollixWindows()
    {
        QList<test::ShownWindows::Shown> found;
        for (const test::ShownWindows::Shown &shown : windows.list())
            if ((shown.className == QStringLiteral("tollix") ||
                 shown.name == QStringLiteral("tollix")) &&
                shown.frame.width() > 1)
                found.append(shown);
        return found;
    }

    std::string describeWindows()
    {
        QStringList lines;
        for (const test::ShownWindows::Shown &shown : windows.list())
            lines.append(QStringLiteral("%1/%2 \"%3\" %4,%5 %6x%7%8")
                             .arg(shown.name, shown.className, shown.title)
                             .arg(shown.frame.x())
                             .arg(shown.frame.y())
                             .arg(shown.frame.width())
                             .arg(shown.frame.height())
                             .arg(shown.overrideRedirect ? " (pop-up)" : ""));
        return lines.join('\n').toStdString();
    }

    std::optional<test::ShownWindows::Shown> titled(const QString &title)
    {
        for (const test::ShownWindows::Shown &shown : tollixWindows())
            if (shown.title == title)
                return shown;
        return std::nullopt;
    }

    // The docked icon: the application's small window.
    std::optional<test::ShownWindows::Shown> trayIconWindow()
    {
        for (const test::ShownWindows::Shown &shown : tollixWindows())
            if (shown.frame.width() <= 64 && shown.frame.height() <= 64)
                return shown;
        return std::nullopt;
    }

    std::optional<QRect> trayIcon()
    {
        const std::optional<test::ShownWindows::Shown> icon = trayIconWindow();
        return icon ? std::optional<QRect>(icon->frame) : std::nullopt;
    }

    std::optional<quint64> trayWindow()
    {
        const std::optional<test::ShownWindows::Shown> icon = trayIconWindow();
        return icon ? std::optional<quint64>(icon->window) : std::nullopt;
    }

    // The tray's menu: a pop-up beside the icon (toasts pop up elsewhere).
    std::optional<QRect> menu(const QRect &icon)
    {
        for (const test::ShownWindows::Shown &shown : tollixWindows())
            if (shown.overrideRedirect && shown.frame.height() > 64 &&
                shown.title != QStringLiteral("Tollix toast") &&
                shown.frame.right() >= icon.left() - 10)
                return shown.frame;
        return std::nullopt;
    }

    // The capture bar, 40 high and 83 or 157 wide.
    std::optional<QRect> captureBar()
    {
        for (const test::ShownWindows::Shown &shown : tollixWindows())
            if (shown.frame.height() == 40 &&
                (shown.frame.width() == 83 || shown.frame.width() == 157))
                return shown.frame;
        return std::nullopt;
    }

    // The application answers from its event loop; said at every step.
    void expectAnswers(const char *step)
    {
        std::optional<quint64> window;
        ASSERT_TRUE(test::waitFor([&] { return bool(window = trayWindow()); }, 60s))
            << step << ": no tray icon among " << describeWindows();
        EXPECT_TRUE(ping.answers(*window)) << step << ": the event loop did not answer\n"
                                           << host->threadStacks().toStdString();
    }

    // Every shown window of the application lies wholly on the screen.
    void expectWindowsOnScreen(const char *step)
    {
        const QRect screen(QPoint(0, 0), test::displaySize());
        for (const test::ShownWindows::Shown &shown : tollixWindows())
            EXPECT_TRUE(screen.contains(shown.frame))
                << step << ": \"" << shown.title.toStdString() << "\" at " << shown.frame.x() << ","
                << shown.frame.y() << " " << shown.frame.width() << "x" << shown.frame.height();
    }

    // --- Where the toasts land

    // Every toast shown since the last look was at the top centre of the
    // screen from the moment it showed, or moved straight down or up clear
    // of the floating windows open there; at least atLeast of them.
    void expectToastsPlaced(const char *step, qsizetype atLeast)
    {
        const QRect screen(QPoint(0, 0), test::displaySize());
        const QList<test::WindowMapWatch::Sighting> seen =
            toastWatch.takeSightingsTitled(QStringLiteral("Tollix toast"));
        EXPECT_GE(seen.size(), atLeast) << step << ": too few toasts seen";
        for (const test::WindowMapWatch::Sighting &toast : seen) {
            const QRect &frame = toast.frame;
            const std::string where = QStringLiteral("%1: a toast at %2,%3 %4x%5")
                                          .arg(QLatin1String(step))
                                          .arg(frame.x())
                                          .arg(frame.y())
                                          .arg(frame.width())
                                          .arg(frame.height())
                                          .toStdString();
            EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << where;
            EXPECT_TRUE(screen.contains(frame)) << where;
            const QRect topCentre(frame.x(), screen.top() + 24, frame.width(), frame.height());
            bool inTheWay = false;
            for (const QRect &floating : toast.floatingBeside) {
                EXPECT_FALSE(frame.intersects(floating)) << where << " covers a floating window";
                inTheWay = inTheWay || topCentre.intersects(floating.adjusted(-6, -6, 6, 6));
            }
            if (!inTheWay) {
                EXPECT_EQ(frame.top(), screen.top() + 24) << where;
            }
        }
    }

    // --- The library on disk

    QList<QJsonObject> records(const QString &name)
    {
        QList<QJsonObject> found;
        QDirIterator it(library + QStringLiteral("/Sessions"), {name}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QJsonDocument::fromJson(test::fileContents(it.next())).object());
        return found;
    }

    QList<BugCapture> captures()
    {
        QList<BugCapture> found;
        for (const QJsonObject &record : records(QStringLiteral("bug.json")))
            found.append(BugCapture::fromJson(record));
        std::sort(found.begin(), found.end(),
                  [](const BugCapture &a, const BugCapture &b) { return a.number < b.number; });
        return found;
    }

    bool recording()
    {
        for (const QJsonObject &record : records(QStringLiteral("session.json")))
            if (!Session::fromJson(record).endedAt)
                return true;
        return false;
    }

    bool settled(const BugCapture &capture)
    {
        const BugStatus::State state = capture.status.state();
        return state != BugStatus::State::saving && state != BugStatus::State::queued &&
               state != BugStatus::State::analyzing;
    }

    // A setting as the application wrote it, read without writing.
    QString storedSetting(const char *key)
    {
        const QJsonObject stored =
            QJsonDocument::fromJson(test::fileContents(host->settingsFile())).object();
        return stored.value(QLatin1String(key)).toObject().value("value").toVariant().toString();
    }

    // --- Setup: where its controls lie, the same window laid out here

    QPoint setupPoint(OnboardingStep step, const std::function<QWidget *(QWidget *)> &control,
                      const std::function<void(QWidget *)> &prepare = {})
    {
        platform::UserDefaults defaults;
        AppSettings settings(defaults);
        QTemporaryDir layoutLibrary;
        LibraryStore store(layoutLibrary.path());
        AppModel model(settings, store, {}, false);
        ModelSetupPort port(model);
        SetupWindow::Environment environment;
        environment.timers = &platform::TimerSource::system();
        environment.copyText = [](const QString &) {};
        environment.agents.scan = [this] {
            AgentCLI claude = *AgentCLI::find(QStringLiteral("claude"));
            claude.path = claudePath;
            return QList<AgentCLI>{claude};
        };
        environment.agents.check = &agentIsReady;
        SetupWindow window(test::setupOver(model, port), environment);
        window.restart();
        window.showStep(step);
        window.show();
        if (prepare)
            prepare(window.stepView());
        test::waitFor([&] { return !control(window.stepView())->isHidden(); }, 10s);
        QWidget *found = control(window.stepView());
        const QPoint point = found->mapTo(&window, found->rect().center());
        window.close();
        return point;
    }

    // The top of the setup window, where each step has its own heading.
    QImage setupHeading()
    {
        const std::optional<test::ShownWindows::Shown> setup =
            titled(QStringLiteral("Set Up Tollix"));
        return setup ? windows.pixels(setup->window).copy(0, 0, setup->frame.width(), 140)
                     : QImage();
    }

    // The centre of the setup window's bar in the main-action colour (an
    // enabled continue button), in window coordinates.
    std::optional<QPoint> actionBar()
    {
        const std::optional<test::ShownWindows::Shown> setup =
            titled(QStringLiteral("Set Up Tollix"));
        if (!setup)
            return std::nullopt;
        const QImage shown = windows.pixels(setup->window);
        QList<int> rows;
        for (int y = 0; y < shown.height(); ++y) {
            int filled = 0;
            for (int x = shown.width() / 4; x < shown.width() * 3 / 4; ++x)
                filled += isMainActionFill(shown.pixel(x, y)) ? 1 : 0;
            if (filled > shown.width() / 2 * 9 / 10)
                rows.append(y);
        }
        if (rows.size() < 20)
            return std::nullopt;
        return QPoint(shown.width() / 2, (rows.first() + rows.last()) / 2);
    }

    void clickInSetup(const QPoint &point)
    {
        const std::optional<test::ShownWindows::Shown> setup =
            titled(QStringLiteral("Set Up Tollix"));
        ASSERT_TRUE(setup) << "no setup window";
        ASSERT_TRUE(clickAt(setup->frame.topLeft() + point));
    }

    void walkThroughSetup()
    {
        ASSERT_TRUE(
            test::waitFor([&] { return bool(titled(QStringLiteral("Set Up Tollix"))); }, 90s))
            << "the setup window did not open at the first start";
        ASSERT_TRUE(test::waitFor(
            [&] {
                return titled(QStringLiteral("Set Up Tollix"))->frame.size() == QSize(820, 518);
            },
            30s));
        expectAnswers("setup");
        // Fixes run on this computer: copy the instructions, then on to the
        // agent, which the scan finds ready.
        const auto fixHandoff = [](QWidget *view) {
            return qobject_cast<FixHandoffStepView *>(view);
        };
        const QPoint localCard = setupPoint(OnboardingStep::fixHandoff, [&](QWidget *view) {
            return fixHandoff(view)->localCard();
        });
        const auto local = [&](QWidget *view) {
            fixHandoff(view)->step().setPath(OnboardingFixPath::local);
        };
        const QPoint copyRow = setupPoint(
            OnboardingStep::fixHandoff, [&](QWidget *view) { return fixHandoff(view)->copyRow(); },
            local);
        // The copy row shows once the card's click is handled, which a slow
        // build may not have done by the next click: both again until the
        // instructions are on the clipboard.
        ASSERT_TRUE(test::waitFor(
            [&] {
                clickInSetup(localCard);
                clickInSetup(copyRow);
                return test::waitFor(
                    [] {
                        return test::commandOutput("xclip", {"-selection", "clipboard", "-o"}, true)
                            .value_or(QString())
                            .startsWith(QStringLiteral("# Connect to Tollix"));
                    },
                    5s);
            },
            60s))
            << "the setup instructions were not copied";
        const QPoint onToAgent = setupPoint(
            OnboardingStep::fixHandoff,
            [&](QWidget *view) { return fixHandoff(view)->continueButton(); },
            [&](QWidget *view) {
                local(view);
                fixHandoff(view)->step().copySetupInstructions();
            });
        // Until the agent step shows, the continue bar found on the screen
        // would be this step's, and a second click there could reach the
        // agent step laid out after its scan, where the skip link may lie.
        const QImage fixHeading = setupHeading();
        ASSERT_NO_FATAL_FAILURE(clickInSetup(onToAgent));
        ASSERT_TRUE(test::waitFor(
            [&] {
                const QImage heading = setupHeading();
                return !heading.isNull() && heading != fixHeading;
            },
            60s))
            << "the agent step did not show";

        // The agent step's layout follows its scan: its continue button is
        // found where it shows, the one bar of the window in the main-action
        // colour.
        // The agent's check takes a moment; the button works once it passed.
        ASSERT_TRUE(test::waitFor(
            [&] {
                const std::optional<QPoint> onToProject = actionBar();
                if (onToProject)
                    clickInSetup(*onToProject);
                return test::waitFor([&] { return storedSetting("analysisAgentID") == "claude"; },
                                     5s);
            },
            60s))
            << "the agent was not chosen";

        const std::optional<test::ShownWindows::Shown> setup =
            titled(QStringLiteral("Set Up Tollix"));
        ASSERT_TRUE(setup);
        ASSERT_TRUE(test::xdotool({"windowfocus", "--sync", QString::number(setup->window)}));
        ASSERT_TRUE(test::xdotool({"type", "--delay", "20", projectName}));
        ASSERT_TRUE(test::xdotool({"key", "Return"}));
        ASSERT_TRUE(
            test::waitFor([&] { return LibraryStore(library).loadProjects().size() == 1; }, 30s));
        ASSERT_TRUE(test::waitFor(
            [&] {
                const auto shown = titled(QStringLiteral("Set Up Tollix"));
                return shown && shown->frame.height() != 518;
            },
            30s))
            << "the permissions step did not come";
        ASSERT_TRUE(test::xdotool({"key", "Return"}));
        ASSERT_TRUE(test::waitFor([&] { return !titled(QStringLiteral("Set Up Tollix")); }, 30s))
            << "the setup window stayed open";
        expectAnswers("setup done");
    }

    // --- The tray

    QRect steadyTrayIcon()
    {
        const std::optional<QRect> icon = test::steadyFrame([&] { return trayIcon(); }, 60s);
        EXPECT_TRUE(icon) << "no tray icon docked";
        return icon.value_or(QRect());
    }

    // Where a row of the tray menu lies in it: the menu's rows, laid out here.
    QRect menuRow(bool isRecording, const QString &title)
    {
        QMenu laidOut;
        for (const StatusMenuEntry &entry : StatusMenuEntry::entries(isRecording, false)) {
            if (entry.kind == StatusMenuEntry::Kind::separator) {
                laidOut.addSeparator();
                continue;
            }
            const StatusMenuItem look = StatusMenuItem::of(entry, QString(), projectName);
            QAction *action = laidOut.addAction(look.title);
            action->setShortcut(look.shortcut);
        }
        laidOut.adjustSize();
        for (QAction *action : laidOut.actions())
            if (action->text() == title)
                return laidOut.actionGeometry(action);
        ADD_FAILURE() << "no row " << title.toStdString();
        return {};
    }

    void chooseFromTrayMenu(bool isRecording, const QString &title)
    {
        const QRect icon = steadyTrayIcon();
        std::optional<QRect> shown;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            ASSERT_TRUE(clickAt(icon.center(), 3));
            test::waitFor([&] { return bool(shown = menu(icon)); }, 10s);
        }
        ASSERT_TRUE(shown) << "no tray menu";
        const QRect row = menuRow(isRecording, title);
        ASSERT_TRUE(clickAt(QPoint(shown->center().x(), shown->top() + row.center().y())));
    }

    void startRecordingFromTheTray()
    {
        chooseFromTrayMenu(false, QStringLiteral("Start Recording"));
        // The first time, the project has no source yet: the picker asks,
        // with the screen chosen.
        ASSERT_TRUE(test::waitFor(
            [&] {
                if (const auto picker = titled(QStringLiteral("Choose what to record"))) {
                    test::xdotool({"windowfocus", "--sync", QString::number(picker->window)});
                    test::xdotool({"key", "Return"});
                }
                return recording();
            },
            60s))
            << "the recording did not start";
        ASSERT_TRUE(
            test::waitFor([&] { return test::anyFileWithContent(library + "/Buffer", "*"); }, 60s))
            << "nothing is being recorded";
        expectAnswers("recording");
    }

    // Whether a segment of the buffer holds a whole fragment of footage.
    bool bufferHoldsAFragment()
    {
        QDirIterator it(library + QStringLiteral("/Buffer"), {QStringLiteral("*.mp4")},
                        QDir::Files);
        while (it.hasNext()) {
            if (test::fileContents(it.next()).contains("moof"))
                return true;
        }
        return false;
    }

    // --- Marks and the quick window

    std::optional<test::ShownWindows::Shown> quickWindow()
    {
        return titled(QStringLiteral("Quick capture"));
    }

    void waitForCaptures(qsizetype count, const char *step)
    {
        ASSERT_TRUE(test::waitFor([&] { return captures().size() == count; }, 60s))
            << step << ": " << captures().size() << " captures";
        ASSERT_TRUE(test::waitFor([&] { return bool(quickWindow()); }, 30s))
            << step << ": no quick window";
        expectAnswers(step);
    }

    std::unique_ptr<test::OnDisplayHost> host;
    test::FakeAgentTools tools;
    QString claudePath;
    QString library;
    test::ShownWindows windows;
    test::EventLoopPing ping;
    test::WindowMapWatch toastWatch;
};

} // namespace

TEST_F(DayInTheLifeOnDisplay, ANewUsersDayKeepsEveryCapture)
{
    ASSERT_TRUE(host->start(QStringLiteral(TOLLIX_BINARY)));
    ASSERT_NO_FATAL_FAILURE(walkThroughSetup());
    expectWindowsOnScreen("after setup");

    ASSERT_NO_FATAL_FAILURE(startRecordingFromTheTray());

    // F5 in another program while recording is that program's (a browser
    // reloads its page): it reaches the program's window and talk to
    // capture stays on. The microphone's own key, Super+F5, turns talk to
    // capture off and on again.
    {
        test::TestXClient other;
        const quint64 page =
            other.createWindow({QStringLiteral("A web page"), QStringLiteral("Chromium"), 0,
                                QRect(300, 400, 320, 200)});
        other.focus(page);
        ASSERT_TRUE(test::xdotool({"windowfocus", "--sync", QString::number(page)}));
        ASSERT_TRUE(test::xdotool({"key", "F5"}));
        QStringList reached;
        EXPECT_TRUE(
            test::waitFor([&] { return (reached += other.keysPressed(page)).contains("F5"); }, 30s))
            << "F5 did not reach the focused window: " << reached.join(' ').toStdString();
        expectAnswers("F5 in another program");
        EXPECT_NE(storedSetting("handsFreeCapture"), QStringLiteral("false"))
            << "F5 in another program turned talk to capture off";
        // Talk to capture may still be starting at the first press, which
        // then turns it on: one more press turns it off.
        for (const bool on : {false, true}) {
            const QString wanted = on ? QStringLiteral("true") : QStringLiteral("false");
            bool turned = false;
            for (int press = 0; press < 3 && !turned; ++press) {
                ASSERT_TRUE(test::xdotool({"key", "super+F5"}));
                turned =
                    test::waitFor([&] { return storedSetting("handsFreeCapture") == wanted; }, 30s);
            }
            EXPECT_TRUE(turned) << "Super+F5 did not turn talk to capture " << (on ? "on" : "off");
        }
    }

    // A mark with the hot key. Talk to capture dictates into the window,
    // which hears nothing; what the tester types is kept and shown.
    ASSERT_TRUE(test::xdotool({"key", "alt+super+b"}));
    ASSERT_NO_FATAL_FAILURE(waitForCaptures(1, "hot key mark"));
    const test::ShownWindows::Shown quick = *quickWindow();
    const QImage before = windows.pixels(quick.window);
    ASSERT_TRUE(test::xdotool({"windowfocus", "--sync", QString::number(quick.window)}));
    ASSERT_TRUE(test::xdotool({"type", "--delay", "20", typedNote}));
    expectAnswers("typing");
    EXPECT_TRUE(test::waitFor([&] { return windows.pixels(quick.window) != before; }, 10s))
        << "the typed note was not drawn";
    ASSERT_TRUE(test::xdotool({"key", "Return"}));
    ASSERT_TRUE(test::waitFor(
        [&] { return !captures().isEmpty() && captures().first().comment == typedNote; }, 60s))
        << "the note did not reach bug.json: " << captures().value(0).comment.toStdString();

    // A mark with a click on the tray icon, kept for later with Esc.
    ASSERT_TRUE(test::waitFor([&] { return !quickWindow(); }, 30s));
    ASSERT_TRUE(clickAt(steadyTrayIcon().center()));
    ASSERT_NO_FATAL_FAILURE(waitForCaptures(2, "tray mark"));
    ASSERT_TRUE(test::xdotool({"key", "Escape"}));
    ASSERT_TRUE(test::waitFor([&] { return !quickWindow(); }, 30s));

    // A mark with the capture bar's bug button, which shows on hover.
    std::optional<QRect> bar;
    ASSERT_TRUE(test::waitFor([&] { return bool(bar = captureBar()); }, 30s)) << "no capture bar";
    ASSERT_TRUE(test::xdotool({"mousemove", "--sync", QString::number(bar->center().x()),
                               QString::number(bar->center().y())}));
    ASSERT_TRUE(test::waitFor([&] { return (bar = captureBar()) && bar->width() == 157; }, 30s));
    ASSERT_TRUE(clickAt(QPoint(bar->center().x() + 55, bar->center().y())));
    ASSERT_NO_FATAL_FAILURE(waitForCaptures(3, "capture bar mark"));
    ASSERT_TRUE(test::xdotool({"key", "Return"}));
    ASSERT_TRUE(test::waitFor([&] { return !quickWindow(); }, 30s));
    expectWindowsOnScreen("after the marks");

    // The analyses come in; the capture kept for later waits.
    ASSERT_TRUE(test::waitFor(
        [&] {
            const QList<BugCapture> all = captures();
            return all.size() == 3 && std::all_of(all.begin(), all.end(),
                                                  [&](const BugCapture &c) { return settled(c); });
        },
        180s))
        << "the analyses did not finish";
    const QList<BugCapture> analysed = captures();
    EXPECT_EQ(analysed[0].status, BugStatus::analyzed());
    EXPECT_EQ(analysed[1].status, BugStatus::savedForLater());
    EXPECT_EQ(analysed[2].status, BugStatus::analyzed());
    expectAnswers("analysed");

    // Latest, opened with an Alt-click, then the capture kept for later in
    // the Bugs window.
    std::optional<test::ShownWindows::Shown> latest;
    for (int attempt = 0; attempt < 3 && !latest; ++attempt) {
        ASSERT_TRUE(clickAt(steadyTrayIcon().center(), 1, {"alt"}));
        test::waitFor([&] { return bool(latest = titled(QStringLiteral("Latest"))); }, 10s);
    }
    ASSERT_TRUE(latest) << "no Latest panel";
    expectAnswers("Latest");
    ASSERT_TRUE(test::xdotool({"windowfocus", "--sync", QString::number(latest->window)}));
    ASSERT_TRUE(test::xdotool({"key", "Return"}));
    std::optional<test::ShownWindows::Shown> saved;
    ASSERT_TRUE(
        test::waitFor([&] { return bool(saved = titled(QStringLiteral("Saved capture"))); }, 30s))
        << "no saved-capture panel";
    {
        platform::UserDefaults defaults(host->homePath(QStringLiteral("layout.json")));
        AppSettings settings(defaults);
        const LibraryStore store(library);
        AppModel model(settings, store, {}, false);
        const std::unique_ptr<SavedCaptureState> state =
            model.savedCaptures().makeSavedCaptureState(*model.library().bug(analysed[1].id));
        SavedCaptureView view(*state, {});
        ASSERT_TRUE(clickAt(saved->frame.topLeft() +
                            view.controlRect(QStringLiteral("open")).center().toPoint()));
    }
    ASSERT_TRUE(test::waitFor([&] { return bool(titled(QStringLiteral("Bugs"))); }, 30s))
        << "no Bugs window";
    expectAnswers("Bugs window");
    expectWindowsOnScreen("Bugs window");

    // Stop from the tray.
    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(true, QStringLiteral("Stop Recording")));
    ASSERT_TRUE(test::waitFor([&] { return !recording(); }, 60s)) << "the recording did not stop";
    expectAnswers("stopped");

    // Recording again, a mark from the command line a desktop's custom
    // shortcut runs, and quitting from the tray while it saves.
    ASSERT_NO_FATAL_FAILURE(startRecordingFromTheTray());
    QProcess mark;
    mark.setProcessEnvironment(host->environment());
    mark.start(QStringLiteral(TOLLIX_BINARY), {QStringLiteral("--mark")});
    ASSERT_TRUE(mark.waitForFinished(120'000));
    EXPECT_EQ(mark.exitCode(), 0) << mark.readAllStandardError().toStdString();
    ASSERT_NO_FATAL_FAILURE(waitForCaptures(4, "mark before quitting"));
    // A note typed into the open quick window, not yet sent, goes with the quit.
    const test::ShownWindows::Shown lastQuick = *quickWindow();
    const QImage unnoted = windows.pixels(lastQuick.window);
    ASSERT_TRUE(test::xdotool({"windowfocus", "--sync", QString::number(lastQuick.window)}));
    ASSERT_TRUE(test::xdotool({"type", "--delay", "20", noteAtQuit}));
    EXPECT_TRUE(test::waitFor([&] { return windows.pixels(lastQuick.window) != unnoted; }, 10s))
        << "the note typed before quitting was not drawn";
    // Copied from the note: the application has taken every typed key (an
    // accessibility bus holds each key until its listeners answered).
    ASSERT_TRUE(test::xdotool({"key", "ctrl+a", "ctrl+c"}));
    QString copied;
    ASSERT_TRUE(test::waitFor(
        [&] {
            copied = test::commandOutput("xclip", {"-selection", "clipboard", "-o"}, true)
                         .value_or(QString())
                         .trimmed();
            // Dictation's "Listening…" follows the typed text while it runs.
            return copied.startsWith(noteAtQuit);
        },
        60s))
        << "the typed note never reached the quick window; copied: " << copied.toStdString();
    // "Recording screen", "Bug #1 captured", "Recording stopped" and more.
    expectToastsPlaced("the first run", 3);
    const qint64 firstRun = host->processId();
    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(true, QStringLiteral("Quit Tollix")));
    ASSERT_TRUE(host->process().waitForFinished(150'000)) << "the application did not quit";
    EXPECT_EQ(host->process().exitStatus(), QProcess::NormalExit) << host->output().toStdString();
    EXPECT_EQ(host->process().exitCode(), 0);
    EXPECT_NE(firstRun, 0);

    // Starting again: everything is there, readable, and nothing failed.
    ASSERT_TRUE(host->start(QStringLiteral(TOLLIX_BINARY)));
    steadyTrayIcon();
    expectAnswers("started again");
    const QList<BugCapture> kept = captures();
    ASSERT_EQ(kept.size(), 4);
    for (const BugCapture &capture : kept) {
        SCOPED_TRACE(capture.number);
        EXPECT_FALSE(capture.id.isNull());
        EXPECT_FALSE(capture.status.isFailed()) << capture.status.message().toStdString();
        EXPECT_NE(capture.status.state(), BugStatus::State::saving);
        EXPECT_TRUE(capture.clip);
    }
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const BugCapture &c) {
        return c.comment == noteAtQuit;
    })) << "the note typed before quitting was lost";
    for (const QString &clip : [&] {
             QStringList found;
             QDirIterator it(library + "/Sessions", {"capture.mp4"}, QDir::Files,
                             QDirIterator::Subdirectories);
             while (it.hasNext())
                 found.append(it.next());
             return found;
         }())
        EXPECT_GT(QFileInfo(clip).size(), 0) << clip.toStdString();
    EXPECT_TRUE(test::waitFor([&] { return zombieChildren(host->processId()).isEmpty(); }, 30s))
        << zombieChildren(host->processId()).join(", ").toStdString();
    expectWindowsOnScreen("started again");

    // A second copy started with another runtime folder misses the first
    // one's instance socket; it finds the library taken and ends without
    // touching it. The first copy is idle: its analyses are over, the
    // screenshots they asked for are cut (after the analysis is stored) and
    // its library holds still first.
    ASSERT_TRUE(test::waitFor(
        [&] {
            const QList<BugCapture> all = captures();
            return std::all_of(all.begin(), all.end(), [&](const BugCapture &c) {
                return settled(c) && (c.status != BugStatus::analyzed() || c.evidenceImageFileName);
            });
        },
        180s));
    test::FolderSnapshot resting = test::FolderSnapshot::of(library);
    int unchanged = 0;
    ASSERT_TRUE(test::waitFor(
        [&] {
            const test::FolderSnapshot now = test::FolderSnapshot::of(library);
            unchanged = now == resting ? unchanged + 1 : 0;
            resting = now;
            return unchanged >= 20;
        },
        60s));
    QProcessEnvironment elsewhere = host->environment();
    QDir().mkpath(host->homePath(QStringLiteral("run-second")));
    QFile::setPermissions(host->homePath(QStringLiteral("run-second")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    elsewhere.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                     host->homePath(QStringLiteral("run-second")));
    QProcess second;
    second.setProcessEnvironment(elsewhere);
    second.start(QStringLiteral(TOLLIX_BINARY), {});
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(second.waitForFinished(120'000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError())
                    .contains(QStringLiteral("Another Tollix (process %1) is already using the "
                                             "library")
                                  .arg(host->processId())));
    const test::FolderSnapshot after = test::FolderSnapshot::of(library);
    EXPECT_EQ(after, resting) << resting.differencesFrom(after).toStdString();
    EXPECT_EQ(host->process().state(), QProcess::Running);
    expectAnswers("a second copy came and went");

    // Recording again, a mark, and the application killed as soon as the
    // mark is in the buffer's events journal: the next start cuts the
    // capture's clip from what the crash left, up to the last whole
    // fragment before the kill, and gives it its events.
    ASSERT_NO_FATAL_FAILURE(startRecordingFromTheTray());
    ASSERT_TRUE(test::waitFor([&] { return bufferHoldsAFragment(); }, 60s))
        << "no fragment reached the buffer";
    ASSERT_TRUE(test::xdotool({"key", "alt+super+b"}));
    ASSERT_NO_FATAL_FAILURE(waitForCaptures(5, "mark before the crash"));
    const QString journal = library + QStringLiteral("/Buffer/events.jsonl");
    ASSERT_TRUE(test::waitFor([&] { return test::fileContents(journal).contains("bugMark"); }, 30s))
        << "the mark did not reach the events journal";
    ::kill(pid_t(host->processId()), SIGKILL);
    ASSERT_TRUE(host->process().waitForFinished(30'000));

    ASSERT_TRUE(host->start(QStringLiteral(TOLLIX_BINARY)));
    steadyTrayIcon();
    const auto crashed = [&]() -> std::optional<BugCapture> {
        const QList<BugCapture> all = captures();
        const auto last =
            std::max_element(all.begin(), all.end(), [](const BugCapture &a, const BugCapture &b) {
                return a.createdAt < b.createdAt;
            });
        return all.size() == 5 ? std::optional<BugCapture>(*last) : std::nullopt;
    };
    ASSERT_TRUE(test::waitFor(
        [&] {
            const std::optional<BugCapture> capture = crashed();
            return capture && capture->status.state() != BugStatus::State::saving;
        },
        120s))
        << "the capture marked before the crash was not recovered";
    const BugCapture recovered = *crashed();
    ASSERT_TRUE(recovered.clip) << recovered.status.message().toStdString();
    EXPECT_FALSE(recovered.status.isFailed()) << recovered.status.message().toStdString();
    const QDateTime clipEnd =
        recovered.clip->startDate.addMSecs(qint64(recovered.clip->durationSeconds * 1000));
    // The fragment the mark falls in may be cut short by the kill: up to a
    // keyframe interval of footage before the mark may go with it.
    EXPECT_LE(clipEnd.msecsTo(recovered.createdAt), 3000)
        << "the clip ends " << clipEnd.msecsTo(recovered.createdAt) << " ms before the mark";
    EXPECT_GT(recovered.eventCount, 0);
    expectAnswers("started after the crash");
    expectToastsPlaced("the later runs", 1);
}
