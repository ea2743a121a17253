#include "capture/AvailableContent.h"
#include "capture/CaptureSources.h"
#include "capture/RecorderError.h"

#include "ScreenTest.h"
#include "TestWindowProcess.h"
#include "support/WaitFor.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace tollix {
namespace {

using platform::ScreenDisplay;
using platform::ScreenWindow;

ScreenWindow window(quint64 id, const QString &className, const QString &title, qint32 pid,
                    QRect frame = QRect(0, 0, 200, 100), bool isNormal = true)
{
    ScreenWindow info;
    info.id = id;
    info.className = className;
    info.instanceName = className.toLower();
    info.title = title;
    info.pid = pid;
    info.frame = frame;
    info.isNormal = isNormal;
    return info;
}

QStringList windowKeys(const AvailableContent &content)
{
    QStringList keys;
    for (const WindowItem &item : content.windows)
        keys << CaptureSources::key(CaptureSource{item});
    return keys;
}

QStringList applicationNames(const AvailableContent &content)
{
    QStringList names;
    for (const AppItem &item : content.applications)
        names << QStringLiteral("%1/%2").arg(item.name).arg(item.windowCount);
    return names;
}

const QList<ScreenDisplay> oneDisplay = {{QStringLiteral("DP-1"), QRect(0, 0, 1920, 1080), true}};

TEST(AvailableContentTest, ListsOrdinaryWindowsOfOtherApplicationsSortedByApplicationThenTitle)
{
    const auto content = AvailableContent::build(
        oneDisplay,
        {
            window(1, "beta", "Zed", 10),
            window(2, "Beta", "apple", 11),
            window(3, "Alpha", "x", 12),
            window(4, "Alpha", "x", 12),
            window(5, "Tiny", "narrow", 13, QRect(0, 0, 49, 300)),
            window(6, "Tiny", "low", 13, QRect(0, 0, 300, 49)),
            window(7, "Square", "exactly fifty", 14, QRect(0, 0, 50, 50)),
            window(8, "Dock", "panel", 15, QRect(0, 0, 500, 40 + 100), false),
            window(9, "", "no class", 16),
            window(10, "tollix", "Tollix bar", 17),
        },
        QStringLiteral("tollix"));

    // Classes that differ only in case form one group, ordered by title
    // across both; equal windows keep the front-most first.
    EXPECT_EQ(windowKeys(content),
              QStringList({"window:Alpha:x", "window:Alpha:x", "window:Beta:apple",
                           "window:beta:Zed", "window:Square:exactly fifty"}));
    EXPECT_EQ(content.windows[0].window, 3u);
    EXPECT_EQ(applicationNames(content), QStringList({"Alpha/2", "beta/1", "Beta/1", "Square/1"}));
    ASSERT_TRUE(content.tollixApplication.has_value());
    EXPECT_EQ(content.tollixApplication->pid, 17);
    EXPECT_EQ(content.windowFrames.value(7), QRect(0, 0, 50, 50));
}

TEST(AvailableContentTest, NamesDisplaysByMonitorAndCountsUnnamedOnesByPosition)
{
    const auto content =
        AvailableContent::build({{QStringLiteral("HDMI-1"), QRect(0, 0, 1280, 1024), false},
                                 {QString(), QRect(1280, 0, 1920, 1080), true}},
                                {}, QStringLiteral("tollix"));

    ASSERT_EQ(content.displays.size(), 2);
    EXPECT_EQ(content.displays[0].name, "HDMI-1");
    EXPECT_EQ(content.displays[1].name, "Display 2");
    EXPECT_TRUE(content.displays[1].isMain);
    EXPECT_EQ(content.label(CaptureSource{content.displays[0]}), "Display HDMI-1 (1280×1024)");
    EXPECT_EQ(CaptureSources::key(CaptureSource{content.displays[0]}), "display:HDMI-1");
}

TEST(AvailableContentTest, KeysAndLabelsOfWindowsAndApplications)
{
    const auto content = AvailableContent::build(
        oneDisplay, {window(1, "Gimp", "", 20), window(2, "Firefox", "Bugs — Tracker", 21)},
        QStringLiteral("tollix"));

    const CaptureSource untitled{content.windows[1]};
    EXPECT_EQ(CaptureSources::key(untitled), "window:Gimp:");
    EXPECT_EQ(content.label(untitled), "Window “(untitled window)” of Gimp");
    EXPECT_EQ(content.label(CaptureSource{content.windows[0]}),
              "Window “Bugs — Tracker” of Firefox");
    EXPECT_EQ(CaptureSources::key(CaptureSource{content.applications[0]}), "app:Firefox");
    EXPECT_EQ(content.label(CaptureSource{content.applications[0]}), "App Firefox (Firefox)");
}

TEST(AvailableContentTest, MatchesAStoredKeyExactlyAndInListOrder)
{
    const auto content =
        AvailableContent::build(oneDisplay,
                                {window(1, "Term", "build", 30), window(2, "Term", "build", 31),
                                 window(3, "Term", "Build", 32)},
                                QStringLiteral("tollix"));

    struct Case
    {
        QString key;
        std::optional<quint64> window;
    };
    const QList<Case> cases = {
        {"window:Term:build", 1},  // two windows share the key: the first wins
        {"window:Term:Build", 3},  // case counts
        {"window:Term:buil", {}},  // no partial match
        {"window:term:build", {}}, // the class too
    };
    for (const Case &c : cases) {
        const auto source = content.source(c.key);
        ASSERT_EQ(source.has_value(), c.window.has_value()) << c.key.toStdString();
        if (c.window) {
            EXPECT_EQ(std::get<WindowItem>(source->item).window, *c.window) << c.key.toStdString();
        }
    }
    const auto display = content.source("display:DP-1");
    ASSERT_TRUE(display);
    EXPECT_EQ(display->kind(), CaptureSource::Kind::display);
    const auto application = content.source("app:Term");
    ASSERT_TRUE(application);
    EXPECT_EQ(std::get<AppItem>(application->item).pid, 30);
}

TEST(AvailableContentTest, ChoosesTheDisplayWithTheLargestOverlap)
{
    const QList<QRect> displays = {QRect(0, 0, 100, 100), QRect(100, 0, 100, 100)};
    struct Case
    {
        const char *name;
        QList<QRect> frames;
        int expected;
    };
    const QList<Case> cases = {
        {"more area on the second", {QRect(70, 0, 100, 10)}, 1},
        {"summed over windows",
         {QRect(0, 0, 60, 10), QRect(150, 0, 40, 10), QRect(150, 20, 40, 10)},
         1},
        {"equal overlap keeps the first", {QRect(50, 0, 100, 10)}, 0},
        {"no windows", {}, 0},
        {"off every display", {QRect(500, 500, 10, 10)}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AvailableContent::displayWithLargestOverlap(c.frames, displays), c.expected)
            << c.name;
    EXPECT_EQ(AvailableContent::displayWithLargestOverlap({}, {}), -1);
}

TEST(AvailableContentTest, AnApplicationIsRecordedOnTheDisplayHoldingMostOfItsWindows)
{
    const QList<ScreenDisplay> displays = {{"left", QRect(0, 0, 1000, 800), true},
                                           {"right", QRect(1000, 0, 1000, 800), false}};
    const auto content =
        AvailableContent::build(displays,
                                {window(1, "Editor", "a", 40, QRect(900, 0, 400, 300)),
                                 window(2, "Editor", "b", 40, QRect(100, 0, 100, 100)),
                                 window(3, "Other", "c", 41, QRect(0, 0, 1000, 800))},
                                QStringLiteral("tollix"));
    const auto filter = content.contentFilter(*content.source("app:Editor"));
    EXPECT_EQ(filter.kind, platform::ContentFilter::Kind::application);
    EXPECT_EQ(filter.displayName, "right");
    EXPECT_EQ(filter.pid, 40);
    EXPECT_EQ(filter.contentRect, QRect(1000, 0, 1000, 800));

    AvailableContent noDisplays = content;
    noDisplays.displays.clear();
    try {
        noDisplays.contentFilter(*content.source("app:Editor"));
        FAIL() << "expected noDisplays";
    } catch (const RecorderError &error) {
        EXPECT_EQ(error.kind(), RecorderError::Kind::noDisplays);
    }
}

TEST(AvailableContentTest, AnApplicationsFrameIsTheDisplayOfItsFrontMostWindow)
{
    const QList<ScreenDisplay> displays = {{"left", QRect(0, 0, 1000, 800), false},
                                           {"right", QRect(1000, 0, 1000, 800), true}};
    const AppItem editor{"Editor", "Editor", 40, 2};
    struct Case
    {
        const char *name;
        QList<ScreenWindow> bottomFirst;
        QRect expected;
    };
    const QList<Case> cases = {
        {"front-most on the left",
         {window(1, "Editor", "", 40, QRect(1100, 0, 100, 100)),
          window(2, "Editor", "", 40, QRect(100, 0, 100, 100))},
         displays[0].frame},
        {"centre on the shared edge belongs to the right",
         {window(1, "Editor", "", 40, QRect(900, 0, 200, 100))},
         displays[1].frame},
        {"centre off every display gives the main one",
         {window(1, "Editor", "", 40, QRect(-500, 0, 100, 100))},
         displays[1].frame},
        {"a hidden front window does not count",
         {window(1, "Editor", "", 40, QRect(1100, 0, 100, 100)),
          window(2, "Editor", "", 40, QRect(100, 0, 100, 100), false)},
         displays[1].frame},
        {"no window of the application",
         {window(1, "Other", "", 41, QRect(0, 0, 100, 100))},
         displays[1].frame},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AvailableContent::applicationFrame(c.bottomFirst, displays, editor), c.expected)
            << c.name;
}

// --- Against the X server of the test services ---

void runXdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(xdotool.waitForFinished()) << arguments.join(' ').toStdString();
    ASSERT_EQ(xdotool.exitCode(), 0) << arguments.join(' ').toStdString();
}

class AvailableContentTestOnX : public test::ScreenTest
{};

TEST_F(AvailableContentTestOnX, ReadsTheXServersMonitorsWindowsAndApplications)
{
    test::TestWindowProcess target(
        test::windowOptions("Recorder target", "TollixTestWindow", QRect(200, 150, 320, 240)));
    test::TestWindowProcess own(
        test::windowOptions("Tollix bar", "tollix", QRect(600, 150, 200, 100)));
    test::TestWindowProcess dock(
        test::windowOptions("Panel", "TollixTestDock", QRect(0, 0, 800, 60), "DOCK"));
    test::TestWindowProcess small(
        test::windowOptions("Small", "TollixTestSmall", QRect(900, 150, 40, 40)));
    for (auto *process : {&target, &own, &dock, &small})
        ASSERT_TRUE(process->waitUntilShown());

    const AvailableContent content = AvailableContent::read();

    ASSERT_FALSE(content.displays.isEmpty());
    const auto display = content.source(CaptureSources::key(CaptureSource{content.displays[0]}));
    ASSERT_TRUE(display);
    EXPECT_TRUE(content.displays[0].isMain);
    EXPECT_EQ(content.displayFrames.value(content.displays[0].display), QRect(0, 0, 1920, 1080));

    const auto source = content.source("window:TollixTestWindow:Recorder target");
    ASSERT_TRUE(source) << windowKeys(content).join(", ").toStdString();
    const auto &item = std::get<WindowItem>(source->item);
    EXPECT_EQ(item.window, target.windowId());
    EXPECT_EQ(item.pid, target.pid());
    EXPECT_EQ(content.windowFrames.value(item.window), QRect(200, 150, 320, 240));
    // The icon closest to 64 pixels: none is that large, so the largest.
    EXPECT_EQ(content.windowIcons.value(item.window).size(), QSize(32, 32));
    EXPECT_EQ(content.applicationIcons.value(item.pid).pixel(0, 0), 0xff0040ffu);

    EXPECT_FALSE(content.source("window:TollixTestDock:Panel"));
    EXPECT_FALSE(content.source("window:TollixTestSmall:Small"));
    EXPECT_FALSE(content.source("window:tollix:Tollix bar"));
    EXPECT_FALSE(content.source("app:tollix"));
    ASSERT_TRUE(content.tollixApplication);
    EXPECT_EQ(content.tollixApplication->pid, own.pid());
    const auto application = content.source("app:TollixTestWindow");
    ASSERT_TRUE(application);
    EXPECT_EQ(std::get<AppItem>(application->item).windowCount, 1);
}

TEST_F(AvailableContentTestOnX, FollowsTheRecordedWindowsFrameAndTitle)
{
    test::TestWindowProcess target(
        test::windowOptions("Before", "TollixTestWindow", QRect(100, 100, 300, 200)));
    ASSERT_TRUE(target.waitUntilShown());
    const AvailableContent content = AvailableContent::read();
    const auto source = content.source("window:TollixTestWindow:Before");
    ASSERT_TRUE(source);
    const QString id = QString::number(target.windowId());

    runXdotool({"windowmove", id, "400", "300"});
    EXPECT_TRUE(
        test::waitFor([&] { return content.frameRect(*source) == QRect(400, 300, 300, 200); }));
    runXdotool({"set_window", "--name", "After", id});
    EXPECT_TRUE(
        test::waitFor([&] { return AvailableContent::currentWindowTitle(*source) == "After"; }));

    const auto application = content.source("app:TollixTestWindow");
    ASSERT_TRUE(application);
    EXPECT_EQ(content.frameRect(*application), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(AvailableContent::currentWindowTitle(*application), "After");

    target.close();
    // Gone: the frame as loaded and the title it was listed with.
    EXPECT_TRUE(
        test::waitFor([&] { return content.frameRect(*source) == QRect(100, 100, 300, 200); }));
    EXPECT_EQ(AvailableContent::currentWindowTitle(*source), "Before");
    EXPECT_EQ(AvailableContent::currentWindowTitle(CaptureSource{content.displays[0]}),
              std::nullopt);
}

} // namespace
} // namespace tollix
