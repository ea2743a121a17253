// The capture bar of the real application on the test display: moved with
// Ctrl-drag and kept there across starts, and its markup button.

#include "TestXClient.h"
#include "support/WaitFor.h"

#include "capture/AvailableContent.h"
#include "capture/CaptureSources.h"
#include "model/Project.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status
#undef Unsorted

#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// The bar as the display shows it: a tollix window 40 high and 83 or 157
// wide, in root coordinates.
class BarFinder
{
public:
    BarFinder() : m_display(XOpenDisplay(nullptr))
    {
        // Windows of other programs may go away between listing and
        // reading them; that is no error of the test.
        XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    }
    ~BarFinder()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    BarFinder(const BarFinder &) = delete;
    BarFinder &operator=(const BarFinder &) = delete;

    std::optional<QRect> bar()
    {
        std::optional<QRect> found;
        collect(DefaultRootWindow(m_display), found);
        return found;
    }

private:
    void collect(Window window, std::optional<QRect> &found)
    {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            return;
        for (unsigned int i = 0; i < count && !found; ++i) {
            const Window child = children[i];
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_display, child, &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            XClassHint hint{};
            if (XGetClassHint(m_display, child, &hint)) {
                const bool ours =
                    QString::fromLatin1(hint.res_class).toLower() == QStringLiteral("tollix");
                XFree(hint.res_name);
                XFree(hint.res_class);
                if (ours && attributes.height == 40 &&
                    (attributes.width == 83 || attributes.width == 157)) {
                    int x = 0;
                    int y = 0;
                    Window unused = 0;
                    XTranslateCoordinates(m_display, child, root, 0, 0, &x, &y, &unused);
                    found = QRect(x, y, attributes.width, attributes.height);
                }
            }
            collect(child, found);
        }
        if (children)
            XFree(children);
    }

    Display *m_display;
};

bool anyFile(const QString &folder, const QString &pattern)
{
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (QFileInfo(it.next()).size() > 0)
            return true;
    }
    return false;
}

bool xdotool(const QStringList &arguments)
{
    return test::xdotool(arguments);
}

class CaptureBarOnDisplay : public ::testing::Test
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
        m_environment.remove(QStringLiteral("TOLLIX_LOG_QUIET"));

        // A project that records the display, and setup done.
        const AvailableContent content = AvailableContent::read();
        ASSERT_FALSE(content.displays.isEmpty());
        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Bar test");
        project.createdAt = QDateTime::currentDateTimeUtc();
        project.sourceKey = CaptureSources::key(CaptureSource{content.displays.first()});
        LibraryStore(library).saveProjects({project});
        platform::UserDefaults defaults(settingsPath());
        AppSettings settings(defaults);
        settings.setHasCompletedOnboarding(true);
        settings.setActiveProjectID(project.id.toString(QUuid::WithoutBraces).toUpper());
        settings.setAutoAnalyze(false);
        settings.setPlayCaptureSound(false);
        // The pointer stays off the bar unless a test moves it there.
        ASSERT_TRUE(xdotool({"mousemove", "--sync", "5", "1070"}));
    }

    void TearDown() override { stop(); }

    QString settingsPath() const
    {
        return m_home.filePath(QStringLiteral("config/tollix/defaults.json"));
    }

    void start()
    {
        m_log.clear();
        tollix.setProcessEnvironment(m_environment);
        tollix.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&tollix, &QProcess::readyReadStandardError, &tollix,
                         [this] { m_log += QString::fromUtf8(tollix.readAllStandardError()); });
        tollix.start(QStringLiteral(TOLLIX_BINARY), {});
        ASSERT_TRUE(tollix.waitForStarted());
    }

    void stop()
    {
        if (tollix.state() == QProcess::NotRunning)
            return;
        tollix.terminate();
        if (!tollix.waitForFinished(60'000)) {
            tollix.kill();
            tollix.waitForFinished(10'000);
        }
        QObject::disconnect(&tollix, nullptr, nullptr, nullptr);
    }

    // The bar once its intro is over and it has narrowed.
    std::optional<QRect> restingBar()
    {
        std::optional<QRect> frame;
        test::waitFor([&] { return (frame = bars.bar()) && frame->width() == 83; }, 60s);
        return frame && frame->width() == 83 ? frame : std::nullopt;
    }

    // A drag from the point by (dx, dy) in small steps, Ctrl held or not.
    void drag(QPoint from, int dx, int dy, bool ctrl)
    {
        ASSERT_TRUE(
            xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())}));
        if (ctrl) {
            ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
        }
        ASSERT_TRUE(xdotool({"mousedown", "1"}));
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
            ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(from.x() + dx * i / steps),
                                 QString::number(from.y() + dy * i / steps)}));
        ASSERT_TRUE(xdotool({"mouseup", "1"}));
        if (ctrl) {
            ASSERT_TRUE(xdotool({"keyup", "ctrl"}));
        }
    }

    std::optional<QList<double>> storedPlace()
    {
        platform::UserDefaults defaults(settingsPath());
        AppSettings settings(defaults);
        const QList<double> place = settings.captureBarCenter();
        if (place.size() != 2)
            return std::nullopt;
        return place;
    }

    QString library;
    BarFinder bars;
    QProcess tollix;
    QString m_log;

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

TEST_F(CaptureBarOnDisplay, CtrlDragMovesTheBarAndTheNextStartPutsItBack)
{
    start();
    const std::optional<QRect> before = restingBar();
    ASSERT_TRUE(before) << "no capture bar";
    const QPoint grab = before->center();
    drag(grab, 300, 200, true);
    std::optional<QList<double>> place;
    ASSERT_TRUE(test::waitFor([&] { return bool(place = storedPlace()); }, 30s))
        << "the place was not stored";
    // The centre and the bottom edge moved with the pointer.
    EXPECT_NEAR(place->at(0), before->x() + before->width() / 2.0 + 300, 2);
    EXPECT_NEAR(place->at(1), before->y() + before->height() + 200, 2);

    stop();
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "5", "1070"}));
    start();
    const std::optional<QRect> again = restingBar();
    ASSERT_TRUE(again) << "no capture bar after the restart";
    EXPECT_NEAR(again->x() + again->width() / 2.0, place->at(0), 1);
    EXPECT_NEAR(again->y() + again->height(), place->at(1), 1);

    // A plain drag leaves it where it is.
    drag(again->center(), 250, 150, false);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "5", "1070"}));
    const std::optional<QRect> after = restingBar();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->topLeft(), again->topLeft());
}

TEST_F(CaptureBarOnDisplay, ClickingTheMarkupButtonTurnsMarkupOn)
{
    start();
    const std::optional<QRect> bar = restingBar();
    ASSERT_TRUE(bar) << "no capture bar";
    // The record button, the second of the four; in the narrow bar the row
    // is centred, so it sits left of the centre.
    const QPoint record(bar->center().x() - 18, bar->center().y());
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(record.x()),
                         QString::number(record.y()), "click", "1"}));
    ASSERT_TRUE(test::waitFor([&] { return anyFile(library + "/Sessions", "session.json"); }, 60s))
        << "the recording did not start";
    ASSERT_TRUE(test::waitFor([&] { return anyFile(library + "/Buffer", "*"); }, 60s))
        << "nothing is being recorded";
    // Mid-animation the bar is neither width: wait for it to settle.
    std::optional<QRect> now;
    ASSERT_TRUE(test::waitFor([&] { return bool(now = bars.bar()); }, 30s));
    const QPoint markup(now->center().x() + 19, now->center().y());
    EXPECT_FALSE(m_log.contains("Markup on"));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(markup.x()),
                         QString::number(markup.y()), "click", "1"}));
    EXPECT_TRUE(test::waitFor([&] { return m_log.contains("Markup on with the pen"); }, 30s))
        << m_log.right(2000).toStdString();
}

} // namespace
