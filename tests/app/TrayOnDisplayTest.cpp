// The real application on the test display, with the tests' small XEmbed
// tray as the host of its icon.

#include "TestXClient.h"
#include "support/WaitFor.h"

#include "app/AppModel.h"
#include "capture/AvailableContent.h"
#include "capture/CaptureSources.h"
#include "model/Project.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/shell/StatusMenuController.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's macros that clash with names of the test framework and Qt.
#undef None
#undef Bool
#undef Status
#undef Unsorted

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
    Screen() : m_display(XOpenDisplay(nullptr))
    {
        // Windows of other programs may go away between listing and
        // reading them; that is no error of the test.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    }
    ~Screen()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    bool trayHostRuns()
    {
        const Atom selection = XInternAtom(m_display, "_NET_SYSTEM_TRAY_S0", False);
        return XGetSelectionOwner(m_display, selection) != 0;
    }

    // The shown windows of the "tollix" class, in root coordinates.
    struct Shown
    {
        Window window;
        QRect frame;
        bool menu;
    };
    QList<Shown> tollixWindows()
    {
        QList<Shown> found;
        collect(DefaultRootWindow(m_display), found);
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
    void collect(Window window, QList<Shown> &found)
    {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            return;
        for (unsigned int i = 0; i < count; ++i) {
            const Window child = children[i];
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_display, child, &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            XClassHint hint{};
            if (XGetClassHint(m_display, child, &hint)) {
                const bool ours =
                    QString::fromLatin1(hint.res_class).toLower() == QStringLiteral("tollix") ||
                    QString::fromLatin1(hint.res_name).toLower() == QStringLiteral("tollix");
                XFree(hint.res_name);
                XFree(hint.res_class);
                if (ours) {
                    int x = 0;
                    int y = 0;
                    Window unused = 0;
                    XTranslateCoordinates(m_display, child, root, 0, 0, &x, &y, &unused);
                    // Menus pop up past the window manager; the docked icon
                    // does not.
                    found.append({child, QRect(x, y, attributes.width, attributes.height),
                                  attributes.override_redirect && attributes.height > 64});
                }
            }
            collect(child, found);
        }
        if (children)
            XFree(children);
    }

    Display *m_display;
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

bool anyFile(const QString &folder, const QString &pattern)
{
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (QFileInfo(it.next()).size() > 0)
            return true;
    }
    return false;
}

class TrayOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(m_home.isValid());
        library = m_home.filePath(QStringLiteral("library"));
        QDir().mkpath(m_home.filePath(QStringLiteral("run")));
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_environment.insert(QStringLiteral("TOLLIX_LIBRARY_ROOT"), library);
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                             m_home.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"),
                             m_home.filePath(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                             m_home.filePath(QStringLiteral("run")));
        // The test services' session bus stays: it has no StatusNotifierItem
        // host, so the icon docks in the XEmbed tray, and the application
        // finds the accessibility bus there instead of starting one of its own
        // that would announce itself on the shared display and vanish.

        // The project records the display, and setup is done.
        const AvailableContent content = AvailableContent::read();
        ASSERT_FALSE(content.displays.isEmpty());
        Project &project = m_project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Tray test");
        project.createdAt = QDateTime::currentDateTimeUtc();
        project.sourceKey = CaptureSources::key(CaptureSource{content.displays.first()});
        LibraryStore(library).saveProjects({project});
        platform::UserDefaults defaults(
            m_home.filePath(QStringLiteral("config/tollix/defaults.json")));
        AppSettings settings(defaults);
        settings.setHasCompletedOnboarding(true);
        settings.setActiveProjectID(project.id.toString(QUuid::WithoutBraces).toUpper());
        settings.setPostRollSeconds(0.5);
        settings.setAutoAnalyze(false);
        settings.setPlayCaptureSound(false);

        m_tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_tray.start(QStringLiteral(TOLLIX_TEST_TRAY), {});
        ASSERT_TRUE(m_tray.waitForStarted());
        ASSERT_TRUE(test::waitFor([&] { return screen.trayHostRuns(); }, 30s));
    }

    void TearDown() override
    {
        for (QProcess *process : {&tollix, &m_tray}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10'000);
            }
        }
    }

    void start(QProcess &process)
    {
        process.setProcessEnvironment(m_environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TOLLIX_BINARY), {});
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
        LibraryStore store(m_home.filePath(QStringLiteral("layout")));
        AppModel model(settings, store, {}, false);
        model.setProjects({m_project});
        StatusMenuController controller(model, nullptr, nullptr, {});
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

    QString library;
    Screen screen;
    // The menu's size as laid out here.
    QSize m_menuSize;
    QProcess tollix;

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    Project m_project;
    QProcess m_tray;
};

} // namespace

TEST_F(TrayOnDisplay, TheIconRecordsMarksAndQuitsWithoutLosingACapture)
{
    start(tollix);
    ASSERT_TRUE(tollix.waitForStarted());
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
    ASSERT_TRUE(test::waitFor([&] { return anyFile(library + "/Sessions", "session.json"); }, 60s))
        << "the recording did not start";
    ASSERT_TRUE(test::waitFor([&] { return !screen.menuShown(); }, 30s));
    ASSERT_TRUE(test::waitFor([&] { return anyFile(library + "/Buffer", "*"); }, 60s))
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
    EXPECT_TRUE(anyFile(library + "/Sessions", "capture.mp4"));

    // A second start hands over and ends; the first keeps running.
    QProcess second;
    start(second);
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
