#include "capture/PickHighlight.h"
#include "capture/WindowPickController.h"
#include "capture/X11PickSurface.h"
#include "platform/screen/ScreenStream.h"

#include "ScreenTest.h"
#include "TestWindowProcess.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace tollix {
namespace {

using platform::ScreenDisplay;
using platform::ScreenWindow;
using Target = WindowPickController::Target;
using WindowTarget = WindowPickController::WindowTarget;
using DisplayTarget = WindowPickController::DisplayTarget;

constexpr qint64 ownPID = 4242;

// What the controller did to its overlays, kept after it lets them go.
struct SurfaceRecord
{
    QList<QRect> screens;
    WindowPickSurface::Handlers handlers;
    QMap<int, PickHighlight> highlights;
    QPoint pointer{-10, -10};
    bool shown = false;
};

class FakeSurface : public WindowPickSurface
{
public:
    explicit FakeSurface(std::shared_ptr<SurfaceRecord> record) : m_record(std::move(record)) {}

    void show(const QList<QRect> &screens, Handlers handlers) override
    {
        m_record->screens = screens;
        m_record->handlers = std::move(handlers);
        m_record->shown = true;
    }
    void setHighlight(int screen, const PickHighlight &highlight) override
    {
        m_record->highlights[screen] = highlight;
    }
    QPoint pointerPosition() const override { return m_record->pointer; }
    void close() override
    {
        m_record->shown = false;
        m_record->highlights.clear();
    }

private:
    std::shared_ptr<SurfaceRecord> m_record;
};

ScreenWindow window(quint64 id, const QString &className, const QString &title, qint32 pid,
                    QRect frame, bool isNormal = true)
{
    ScreenWindow info;
    info.id = id;
    info.className = className;
    info.title = title;
    info.pid = pid;
    info.frame = frame;
    info.isNormal = isNormal;
    return info;
}

const QList<ScreenDisplay> twoScreens = {{"DP-1", QRect(0, 0, 1000, 800), true},
                                         {"DP-2", QRect(1000, 0, 1000, 800), false}};

const QList<ScreenWindow> bottomFirst = {
    window(1, "Back", "Back window", 10, QRect(100, 100, 600, 400)),
    window(2, "Front", "Front window", 11, QRect(300, 200, 300, 200)),
    window(3, "tollix", "Own", ownPID, QRect(700, 100, 200, 200)),
    window(4, "Small", "narrow", 12, QRect(50, 600, 49, 100)),
    window(5, "Panel", "dock", 13, QRect(0, 700, 1000, 100), false),
    window(6, "", " \tspaced\t ", 14, QRect(1200, 100, 300, 300)),
    window(7, "Spanning", "", 15, QRect(900, 520, 300, 100)),
    window(8, "Edge", "", 16, QRect(800, 620, 201, 60)),
};

// A window list that arrives when the test lets it.
struct HeldWindows
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();

    WindowPickController::WindowLoader loader()
    {
        return [released = released] {
            released.wait();
            return bottomFirst;
        };
    }
};

struct Pick
{
    explicit Pick(WindowPickController::WindowLoader windows = [] { return bottomFirst; })
        : record(std::make_shared<SurfaceRecord>()),
          controller(
              std::make_unique<FakeSurface>(record), [] { return twoScreens; }, std::move(windows),
              ownPID)
    {}

    void start()
    {
        controller.start([this](const std::optional<Target> &target) { results.append(target); });
    }
    bool loaded() const { return !controller.windowCandidates().isEmpty(); }
    void pointAt(const QPoint &point)
    {
        record->pointer = point;
        record->handlers.pointerMoved(point);
    }

    std::shared_ptr<SurfaceRecord> record;
    WindowPickController controller;
    QList<std::optional<Target>> results;
};

TEST(WindowPickTest, OffersTheFrontMostOrdinaryWindowOfAnotherProcessElseTheDisplay)
{
    Pick pick;
    pick.start();
    ASSERT_TRUE(test::waitFor([&] { return pick.loaded(); }));

    struct Case
    {
        QPoint point;
        std::optional<QString> label;
    };
    const QList<Case> cases = {
        {{350, 250}, "Front — Front window"},
        {{150, 150}, "Back — Back window"},
        {{750, 150}, "Record display: DP-1"},  // own window
        {{60, 650}, "Record display: DP-1"},   // under 50 wide
        {{500, 750}, "Record display: DP-1"},  // a dock
        {{1300, 200}, "App — spaced"},         // no class, a padded title
        {{1100, 550}, "Spanning"},             // no title
        {{1999, 799}, "Record display: DP-2"}, // last pixel of the second screen
        {{2000, 100}, std::nullopt},           // off every screen
    };
    for (const Case &c : cases) {
        const auto target = pick.controller.target(c.point);
        ASSERT_EQ(target.has_value(), c.label.has_value()) << c.point.x() << "," << c.point.y();
        if (c.label) {
            EXPECT_EQ(WindowPickController::label(*target), *c.label)
                << c.point.x() << "," << c.point.y();
        }
    }
    const auto front = pick.controller.target({350, 250});
    EXPECT_EQ(*front, Target(WindowTarget{2, QRect(300, 200, 300, 200), "Front", "Front window"}));
    EXPECT_EQ(*pick.controller.target({1500, 600}),
              Target(DisplayTarget{"DP-2", QRect(1000, 0, 1000, 800), "DP-2"}));
}

TEST(WindowPickTest, FramesTheTargetOnEveryScreenItCovers)
{
    Pick pick;
    pick.start();
    ASSERT_TRUE(test::waitFor([&] { return pick.loaded(); }));

    pick.pointAt({1100, 550});
    ASSERT_EQ(pick.record->highlights.size(), 2);
    EXPECT_EQ(pick.record->highlights[0].rect, QRect(900, 520, 100, 100));
    EXPECT_EQ(pick.record->highlights[1].rect, QRect(0, 520, 200, 100));
    EXPECT_EQ(pick.record->highlights[1].label, "Spanning");
    EXPECT_FALSE(pick.record->highlights[1].isDisplay);

    // One pixel on the second screen is not worth a frame there.
    pick.pointAt({850, 650});
    EXPECT_EQ(pick.record->highlights[0].rect, QRect(800, 620, 200, 60));
    EXPECT_EQ(pick.record->highlights[1], PickHighlight());

    pick.pointAt({1500, 700});
    EXPECT_EQ(pick.record->highlights[0], PickHighlight());
    EXPECT_EQ(pick.record->highlights[1].rect, QRect(0, 0, 1000, 800));
    EXPECT_EQ(pick.record->highlights[1].label, "Record display: DP-2");
    EXPECT_TRUE(pick.record->highlights[1].isDisplay);
}

TEST(WindowPickTest, OnlyDisplaysArePickedUntilTheWindowListArrives)
{
    HeldWindows held;
    Pick pick(held.loader());
    pick.record->pointer = {350, 250};
    pick.start();
    ASSERT_TRUE(pick.controller.current());
    EXPECT_TRUE(std::holds_alternative<DisplayTarget>(*pick.controller.current()));

    held.release.set_value();
    ASSERT_TRUE(test::waitFor([&] { return pick.loaded(); }));
    ASSERT_TRUE(pick.controller.current());
    EXPECT_EQ(std::get<WindowTarget>(*pick.controller.current()).windowID, 2u);
    EXPECT_EQ(pick.record->highlights[0].label, "Front — Front window");
}

TEST(WindowPickTest, AClickChoosesTheTargetAndEscapeChoosesNothing)
{
    Pick pick;
    pick.start();
    ASSERT_TRUE(test::waitFor([&] { return pick.loaded(); }));

    pick.pointAt({350, 250});
    pick.record->handlers.clicked();
    ASSERT_EQ(pick.results.size(), 1);
    EXPECT_EQ(std::get<WindowTarget>(*pick.results[0]).windowID, 2u);
    EXPECT_FALSE(pick.record->shown);
    EXPECT_FALSE(pick.controller.isPicking());
    EXPECT_FALSE(pick.controller.current());

    pick.start();
    ASSERT_TRUE(pick.record->shown);
    pick.pointAt({350, 250});
    pick.record->handlers.escapePressed();
    ASSERT_EQ(pick.results.size(), 2);
    EXPECT_FALSE(pick.results[1]);

    pick.start();
    pick.pointAt({5000, 5000});
    pick.record->handlers.clicked();
    ASSERT_EQ(pick.results.size(), 3);
    EXPECT_FALSE(pick.results[2]) << "a click over nothing chooses nothing";
}

TEST(WindowPickTest, ASecondStartIsAnsweredAtOnceAndTheFirstPickGoesOn)
{
    Pick pick;
    pick.start();
    QList<std::optional<Target>> second;
    pick.controller.start([&](const std::optional<Target> &target) { second.append(target); });

    ASSERT_EQ(second.size(), 1);
    EXPECT_FALSE(second[0]);
    EXPECT_TRUE(pick.controller.isPicking());
    EXPECT_TRUE(pick.record->shown);
    EXPECT_TRUE(pick.results.isEmpty());
}

TEST(WindowPickTest, AWindowListArrivingAfterThePickIsDropped)
{
    HeldWindows held;
    Pick pick(held.loader());
    pick.start();
    pick.record->handlers.escapePressed();
    ASSERT_EQ(pick.results.size(), 1);

    held.release.set_value();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pick.controller.windowCandidates().isEmpty());
    EXPECT_TRUE(pick.record->highlights.isEmpty());
}

TEST(WindowPickTest, LaysOutTheDimmingTheFrameAndTheLabel)
{
    const QSize screen(1000, 800);
    const QSize text(120, 16);
    PickHighlight window{QRect(100, 200, 300, 150), "Editor — notes", false};
    auto layout = window.layout(screen, text);
    EXPECT_EQ(layout.dimmedBands,
              QList<QRect>({QRect(0, 0, 1000, 200), QRect(0, 350, 1000, 450),
                            QRect(0, 200, 100, 150), QRect(400, 200, 600, 150)}));
    EXPECT_EQ(layout.fill, QRect(100, 200, 300, 150));
    EXPECT_EQ(layout.fillOpacity, 0.10);
    EXPECT_EQ(layout.stroke, QRect(102, 202, 296, 146));
    // The pill sits 10 inside the top-left corner; the text 4 inside the pill.
    EXPECT_EQ(layout.labelPill, QRect(110, 210, 120, 24));
    EXPECT_EQ(layout.labelText, QRect(110, 214, 120, 16));

    struct Case
    {
        const char *name;
        PickHighlight highlight;
        std::optional<QRect> pill;
    };
    const QList<Case> cases = {
        {"too low for the label: 10 above the bottom edge",
         {QRect(100, 200, 300, 30), "x", true},
         QRect(110, 196, 120, 24)},
        {"near the right edge: moved left to end 10 inside",
         {QRect(900, 0, 100, 800), "x", true},
         QRect(870, 10, 120, 24)},
        {"no label", {QRect(100, 200, 300, 150), {}, true}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.highlight.layout(screen, text).labelPill, c.pill) << c.name;
    EXPECT_EQ(PickHighlight({QRect(0, 0, 1000, 800), "x", true}).layout(screen, text).fillOpacity,
              0.06);

    const QList<QRect> whole = {QRect(0, 0, 1000, 800)};
    EXPECT_EQ(PickHighlight().layout(screen, text).dimmedBands, whole);
    EXPECT_EQ(PickHighlight({QRect(50, 50, 1, 300), "x", false}).layout(screen, text).dimmedBands,
              whole)
        << "a highlight one pixel wide is no highlight";
    EXPECT_FALSE(PickHighlight({QRect(50, 50, 1, 300), "x", false}).layout(screen, text).stroke);
}

// --- Against the X server of the test services, driven by xdotool ---

class WindowPickTestOnX : public test::ScreenTest
{};

void runXdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(xdotool.waitForFinished());
    ASSERT_EQ(xdotool.exitCode(), 0) << arguments.join(' ').toStdString();
}

TEST_F(WindowPickTestOnX, PointingAtAWindowAndClickingChoosesIt)
{
    auto options = test::windowOptions("Pick me", "TollixTestWindow", QRect(300, 200, 400, 300));
    options.colour = 0xff2080c0;
    test::TestWindowProcess target(options);
    ASSERT_TRUE(target.waitUntilShown());
    auto surface = std::make_unique<X11PickSurface>();
    X11PickSurface *overlay = surface.get();
    WindowPickController controller(
        std::move(surface), [this] { return server().displays(); },
        [] { return platform::WindowServer().windows(); }, QCoreApplication::applicationPid());
    QList<std::optional<Target>> results;
    auto pickOnce = [&] {
        controller.start([&](const std::optional<Target> &chosen) { results.append(chosen); });
        return test::waitFor([&] {
            const auto &candidates = controller.windowCandidates();
            return overlay->isGrabbing() && !candidates.isEmpty() &&
                   candidates.first().windowID == target.windowId();
        });
    };

    ASSERT_TRUE(pickOnce());
    runXdotool({"mousemove", "500", "350"});
    ASSERT_TRUE(test::waitFor([&] {
        const auto current = controller.current();
        return current && std::holds_alternative<WindowTarget>(*current);
    }));
    // The window is framed in red on the screen.
    platform::ContentFilter display;
    display.displayName = server().displays().first().name;
    display.contentRect = server().displays().first().frame;
    const QImage screen = platform::ScreenStream::captureStill(display);
    EXPECT_EQ(screen.pixel(301, 201), 0xffff3b30);
    EXPECT_EQ(screen.pixel(500, 400), 0xff2080c0);

    runXdotool({"click", "1"});
    ASSERT_TRUE(test::waitFor([&] { return results.size() == 1; }));
    ASSERT_TRUE(results[0]);
    const auto &chosen = std::get<WindowTarget>(*results[0]);
    EXPECT_EQ(chosen.windowID, target.windowId());
    EXPECT_EQ(chosen.frame, QRect(300, 200, 400, 300));
    EXPECT_EQ(WindowPickController::label(*results[0]), "TollixTestWindow — Pick me");
    EXPECT_FALSE(overlay->isGrabbing());

    ASSERT_TRUE(pickOnce());
    runXdotool({"key", "Escape"});
    ASSERT_TRUE(test::waitFor([&] { return results.size() == 2; }));
    EXPECT_FALSE(results[1]);
}

} // namespace
} // namespace tollix
