// The real application on the test display, with the tests' small XEmbed
// tray as the host of its icon.

#include "TestXClient.h"
#include "app/library/CaptureLibrary.h"
#include "display/OnDisplayHost.h"
#include "support/SourcesOverModel.h"
#include "support/WaitFor.h"
#include "windows/shell/ShownWindows.h"

#include "app/AppModel.h"
#include "model/Project.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/shell/StatusMenuController.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// Looks at the display the way a person would: which windows show.
class Screen
{
public:
    bool trayHostRuns() { return m_windows.hasSelectionOwner("_NET_SYSTEM_TRAY_S0"); }

    // The shown windows of the "tollix" class, in root coordinates.
    struct Shown
    {
        quint64 window;
        QRect frame;
        bool menu;
    };
    QList<Shown> tollixWindows()
    {
        QList<Shown> found;
        for (const test::ShownWindows::Shown &shown : m_windows.list()) {
            if (shown.className != QStringLiteral("tollix") &&
                shown.name != QStringLiteral("tollix"))
                continue;
            // Menus pop up past the window manager; the docked icon does
            // not. Toasts show past it too, and are no menu.
            const bool toast = shown.title == QStringLiteral("Tollix toast");
            found.append({shown.window, shown.frame,
                          shown.overrideRedirect && !toast && shown.frame.height() > 64});
        }
        return found;
    }

    std::optional<QRect> trayIcon()
    {
        for (const Shown &shown : tollixWindows()) {
            if (!shown.menu && shown.frame.width() <= 64 && shown.frame.height() <= 64)
                return shown.frame;
        }
        return std::nullopt;
    }

    std::optional<QRect> menu()
    {
        for (const Shown &shown : tollixWindows()) {
            if (shown.menu)
                return shown.frame;
        }
        return std::nullopt;
    }
    bool menuShown() { return bool(menu()); }

private:
    test::ShownWindows m_windows;
};

QList<QJsonObject> captureRecords(const QString &root)
{
    QList<QJsonObject> records;
    QDirIterator it(root + QStringLiteral("/Sessions"), {QStringLiteral("bug.json")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            records.append(QJsonDocument::fromJson(file.readAll()).object());
    }
    return records;
}

QString stateOf(const QJsonObject &record)
{
    return record.value(QStringLiteral("status"))
        .toObject()
        .value(QStringLiteral("state"))
        .toString();
}

class TrayOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(host.isValid());
        library = host.library();
        // The test services' session bus stays: it has no StatusNotifierItem
        // host, so the icon docks in the XEmbed tray, and the application
        // finds the accessibility bus there instead of starting one of its own
        // that would announce itself on the shared display and vanish.

        // The project records the display, and setup is done.
        const std::optional<Project> project =
            test::projectRecordingTheDisplay(QStringLiteral("Tray test"));
        ASSERT_TRUE(project);
        m_project = *project;
        LibraryStore(library).saveProjects({m_project});
        host.finishSetup(m_project.id,
                         [](AppSettings &settings) { settings.setPostRollSeconds(0.5); });

        ASSERT_TRUE(host.startTray());
        ASSERT_TRUE(test::waitFor([&] { return screen.trayHostRuns(); }, 30s));
    }

    void click(const QRect &icon)
    {
        ASSERT_TRUE(
            test::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                           QString::number(icon.center().x()), QString::number(icon.center().y()),
                           QStringLiteral("click"), QStringLiteral("1")}));
    }

    // Where a row of the tray menu lies: the same menu, laid out here with
    // the same style and fonts.
    QRect rowOf(const QString &title)
    {
        platform::UserDefaults defaults;
        AppSettings settings(defaults);
        LibraryStore store(host.homePath(QStringLiteral("layout")));
        AppModel model(settings, store, {}, false);
        model.library().setProjects({m_project});
        StatusMenuController controller(test::trayOver(model), nullptr, nullptr, {});
        std::unique_ptr<QMenu> laidOut(controller.makeMenu());
        laidOut->adjustSize();
        m_menuSize = laidOut->size();
        for (QAction *action : laidOut->actions()) {
            if (action->text() == title)
                return laidOut->actionGeometry(action);
        }
        ADD_FAILURE() << "no row " << title.toStdString();
        return {};
    }

    test::OnDisplayHost host;
    QString library;
    Screen screen;
    // The menu's size as laid out here.
    QSize m_menuSize;

private:
    Project m_project;
};

} // namespace

TEST_F(TrayOnDisplay, TheIconRecordsMarksAndQuitsWithoutLosingACapture)
{
    ASSERT_TRUE(host.start(QStringLiteral(TOLLIX_BINARY)));
    QProcess &tollix = host.process();
    std::optional<QRect> icon;
    ASSERT_TRUE(test::waitFor([&] { return bool(icon = screen.trayIcon()); }, 60s))
        << "no tray icon docked";

    // Not recording: a click opens the menu; then its "Start Recording".
    // The tray docks the icon in steps; a click counts once it holds still.
    ASSERT_TRUE(test::waitFor(
        [&] {
            const std::optional<QRect> before = screen.trayIcon();
            QThread::msleep(300);
            icon = screen.trayIcon();
            return icon && before == icon;
        },
        30s));
    std::optional<QRect> menu;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        click(*icon);
        test::waitFor([&] { return bool(menu = screen.menu()); }, 10s);
    }
    ASSERT_TRUE(menu) << "no menu";
    const QRect row = rowOf(QStringLiteral("Start Recording"));
    EXPECT_EQ(menu->size(), m_menuSize) << "the menu is laid out differently here";
    click(row.translated(menu->topLeft()));
    ASSERT_TRUE(test::waitFor(
        [&] { return test::anyFileWithContent(library + "/Sessions", "session.json"); }, 60s))
        << "the recording did not start";
    ASSERT_TRUE(test::waitFor([&] { return !screen.menuShown(); }, 30s));
    ASSERT_TRUE(
        test::waitFor([&] { return test::anyFileWithContent(library + "/Buffer", "*"); }, 60s))
        << "nothing is being recorded";

    // Recording: a click marks a bug, whose clip is saved.
    click(*icon);
    ASSERT_TRUE(test::waitFor(
        [&] {
            const QList<QJsonObject> records = captureRecords(library);
            return records.size() == 1 && stateOf(records.first()) != QStringLiteral("saving");
        },
        120s));
    EXPECT_EQ(stateOf(captureRecords(library).first()), QStringLiteral("queued"));
    EXPECT_TRUE(test::anyFileWithContent(library + "/Sessions", "capture.mp4"));

    // A second start hands over and ends; the first keeps running.
    QProcess second;
    host.startBeside(second, QStringLiteral(TOLLIX_BINARY));
    ASSERT_TRUE(second.waitForFinished(30'000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(tollix.state(), QProcess::Running);

    // The mark opened the quick capture window: a click on the icon
    // dismisses it, which keeps the capture for later.
    click(*icon);
    ASSERT_TRUE(test::waitFor(
        [&] {
            const QList<QJsonObject> records = captureRecords(library);
            return records.size() == 1 &&
                   stateOf(records.first()) == QStringLiteral("savedForLater");
        },
        60s))
        << "the click did not dismiss the quick capture window";

    // A termination signal while a capture is being saved waits for it.
    click(*icon);
    ASSERT_TRUE(test::waitFor([&] { return captureRecords(library).size() == 2; }, 60s));
    ::kill(pid_t(tollix.processId()), SIGTERM);
    ASSERT_TRUE(tollix.waitForFinished(150'000));
    EXPECT_EQ(tollix.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tollix.exitCode(), 0);
    // Both clips were saved; nothing is left claiming to be saving.
    for (const QJsonObject &record : captureRecords(library))
        EXPECT_NE(stateOf(record), QStringLiteral("saving"));
    EXPECT_EQ(captureRecords(library).size(), 2);
}
