// The capture bar of the real application on the test display: moved with
// Ctrl-drag and kept there across starts, and its markup button.

#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "support/WaitFor.h"
#include "windows/shell/ShownWindows.h"

#include "model/Project.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// The bar as the display shows it: a tollix window 40 high and 83 or 157
// wide, in root coordinates.
class BarFinder
{
public:
    std::optional<QRect> bar()
    {
        for (const test::ShownWindows::Shown &shown : m_windows.list()) {
            if (shown.className == QStringLiteral("tollix") && shown.frame.height() == 40 &&
                (shown.frame.width() == 83 || shown.frame.width() == 157))
                return shown.frame;
        }
        return std::nullopt;
    }

private:
    test::ShownWindows m_windows;
};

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
        ASSERT_TRUE(host.isValid());
        // A desktop with a tray, as most are.
        ASSERT_TRUE(host.startTray());
        library = host.library();
        // The application's log, on standard error, is where it says what
        // it did.
        host.keepFullLog();
        host.setChannels(QProcess::SeparateChannels, QProcess::StandardError);

        // A project that records the display, and setup done.
        const std::optional<Project> project =
            test::projectRecordingTheDisplay(QStringLiteral("Bar test"));
        ASSERT_TRUE(project);
        LibraryStore(library).saveProjects({*project});
        host.finishSetup(project->id);
        // The pointer stays off the bar unless a test moves it there.
        ASSERT_TRUE(xdotool({"mousemove", "--sync", "5", "1070"}));
    }

    void TearDown() override { stop(); }

    void start() { ASSERT_TRUE(host.start(QStringLiteral(TOLLIX_BINARY))); }

    void stop() { host.stop(60s); }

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
        QList<double> place;
        host.editSettings([&](AppSettings &settings) { place = settings.captureBarCenter(); });
        if (place.size() != 2)
            return std::nullopt;
        return place;
    }

    test::OnDisplayHost host;
    QString library;
    BarFinder bars;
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
    ASSERT_TRUE(test::waitFor(
        [&] { return test::anyFileWithContent(library + "/Sessions", "session.json"); }, 60s))
        << "the recording did not start";
    ASSERT_TRUE(
        test::waitFor([&] { return test::anyFileWithContent(library + "/Buffer", "*"); }, 60s))
        << "nothing is being recorded";
    // The bar widens once the recording runs; mid-animation it is neither
    // width, and on a busy machine the idle width may still show for a
    // moment after the recording's files appear: wait for the recording's.
    std::optional<QRect> now;
    ASSERT_TRUE(test::waitFor([&] { return (now = bars.bar()) && now->width() == 157; }, 30s));
    const QPoint markup(now->center().x() + 19, now->center().y());
    EXPECT_FALSE(host.output().contains("Markup on"));
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(markup.x()),
                         QString::number(markup.y()), "click", "1"}));
    EXPECT_TRUE(host.waitForOutput("Markup on with the pen", 30s))
        << host.output().right(2000).toStdString();
}

} // namespace
