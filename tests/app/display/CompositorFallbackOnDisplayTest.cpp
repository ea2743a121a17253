// The real application on the test display, where no compositing manager
// runs: its review bar and capture bar show only inside their rounded
// outlines (X Shape), until a stand-in compositor takes the display's
// compositing selection, and again once it leaves.

#include "FakeAgentTools.h"
#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "display/XdotoolQueries.h"
#include "support/WaitFor.h"

#include "storage/AppSettings.h"

#include <QRegion>

#include <gtest/gtest.h>

#include <memory>

// Xlib after every Qt header: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

struct DisplayCloser
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};

// What the display shows of a window: its bounding region (the whole
// window when it has no shape), in window coordinates, and its size.
struct Shown
{
    QRegion region;
    QSize size;

    bool isShaped() const { return region != QRegion(QRect(QPoint(0, 0), size)); }
    // Shaped, its bottom corners cut off and its middle kept.
    bool hasRoundedBottom() const
    {
        return isShaped() && !region.contains(QPoint(0, size.height() - 1)) &&
               !region.contains(QPoint(size.width() - 1, size.height() - 1)) &&
               region.contains(QPoint(size.width() / 2, size.height() / 2));
    }
};

class CompositorFallbackOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(host.isValid());
        // A desktop with a tray, as most are.
        ASSERT_TRUE(host.startTray());
        display.reset(XOpenDisplay(nullptr));
        ASSERT_TRUE(display);
        // The review bar shows while analysis can run: a stand-in agent.
        const AgentCLI claude = tools.install("claude");
        tools.setVersion("claude", "2.0.14\n");
        tools.setSignIn("claude", R"({"loggedIn":true})");
        tools.setReply("claude", R"({"type":"result","subtype":"success","is_error":false,
          "result":"done","usage":{"input_tokens":400,"output_tokens":120},
          "structured_output":{"title":"Coupon code is ignored","summary":"The total stays.",
            "outcome":"confirmed","confidence":0.9,"report_type":"bug"}})");
        host.finishSetup(QUuid::createUuid(), [&](AppSettings &settings) {
            settings.setAiProviderID(QStringLiteral("agent"));
            settings.setAnalysisAgentID(QStringLiteral("claude"));
            settings.setAnalysisAgentPath(*claude.path);
            settings.setMcpEnabled(false);
            settings.setShowNotchReview(true);
        });
    }

    Shown shown(Window window) const
    {
        Shown result;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display.get(), window, &attributes))
            return result;
        result.size = QSize(attributes.width, attributes.height);
        int count = 0;
        int ordering = 0;
        XRectangle *rectangles =
            XShapeGetRectangles(display.get(), window, ShapeBounding, &count, &ordering);
        for (int i = 0; i < count; ++i)
            result.region +=
                QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
        XFree(rectangles);
        return result;
    }

    // The shown window with that title, once there is one.
    Window windowNamed(const QString &title) const
    {
        QString id;
        test::waitFor(
            [&] {
                id = test::findWindows({"--onlyvisible", "--name", "^" + title + "$"}).value(0);
                return !id.isEmpty();
            },
            60s);
        return Window(id.toULong());
    }

    test::FakeAgentTools tools;
    test::OnDisplayHost host;
    std::unique_ptr<Display, DisplayCloser> display;
};

} // namespace

TEST_F(CompositorFallbackOnDisplay, FloatingWindowsAreShapedToTheirOutlineUntilACompositorComes)
{
    ASSERT_TRUE(host.start(QStringLiteral(TOLLIX_BINARY)));
    const Window reviewBar = windowNamed(QStringLiteral("Tollix review"));
    const Window captureBar = windowNamed(QStringLiteral("Tollix capture bar"));
    ASSERT_TRUE(reviewBar) << "the review bar did not show";
    ASSERT_TRUE(captureBar) << "the capture bar did not show";
    const auto allRounded = [&] {
        return shown(reviewBar).hasRoundedBottom() && shown(captureBar).hasRoundedBottom();
    };
    const auto noneShaped = [&] {
        return !shown(reviewBar).isShaped() && !shown(captureBar).isShaped();
    };
    EXPECT_TRUE(test::waitFor(allRounded)) << "without a compositor";
    // The capture bar is rounded at every corner.
    EXPECT_FALSE(shown(captureBar).region.contains(QPoint(0, 0)));

    // A compositing manager arrives: the windows are blended, unshaped.
    Display *x = display.get();
    const Atom selection = XInternAtom(x, "_NET_WM_CM_S0", False);
    const Window compositor = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x, selection, compositor, CurrentTime);
    XSync(x, False);
    ASSERT_EQ(XGetSelectionOwner(x, selection), compositor);
    EXPECT_TRUE(test::waitFor(noneShaped)) << "with a compositor";

    // It leaves: shaped again.
    XDestroyWindow(x, compositor);
    XSync(x, False);
    EXPECT_TRUE(test::waitFor(allRounded)) << "after the compositor left";
    host.stop(10s);
}
