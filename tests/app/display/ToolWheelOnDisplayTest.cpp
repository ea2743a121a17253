#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "display/XdotoolQueries.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include "ui/wheel/ToolWheelGeometry.h"

#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// The visible tool wheel window's geometry, when one is mapped.
std::optional<QRect> visibleWheel()
{
    const QStringList ids = test::findWindows({"--onlyvisible", "--name", "^Tool wheel$"});
    if (ids.isEmpty())
        return std::nullopt;
    return test::windowGeometry(ids.first());
}

using test::displaySize;

// The stand-in application (the model, the real key grabs and the real
// wheel) on the test display, with the default Alt+T hot key.
class ToolWheelOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(test::hasTestDisplay()); }

    void TearDown() override
    {
        host.closeWriteChannel();
        if (!host.waitForFinished(30'000))
            host.kill();
        host.waitForFinished(30'000);
    }

    bool startHost(const QString &style, bool idle = false)
    {
        QStringList arguments{library.root(), style};
        if (idle)
            arguments << "idle";
        m_host.setChannels(QProcess::SeparateChannels);
        return m_host.start(TOLLIX_WHEEL_HOST, arguments) && saw("ready");
    }

    // Waits until the host has printed line.
    bool saw(const QString &line)
    {
        return test::waitFor([&] { return m_host.output().split('\n').contains(line); }, 30s);
    }

    std::optional<QRect> waitForWheel()
    {
        std::optional<QRect> geometry;
        test::waitFor([&] { return (geometry = visibleWheel()).has_value(); }, 30s);
        return geometry;
    }

    test::TemporaryLibrary library;
    test::OnDisplayHost m_host{test::OnDisplayHost::Home::shared};
    QProcess &host = m_host.process();
};

} // namespace

TEST_F(ToolWheelOnDisplay, AltTOpensThePieAtThePointerAndThreePicksTheRectangle)
{
    ASSERT_TRUE(startHost("pie"));
    const QSize screen = displaySize();
    ASSERT_TRUE(screen.isValid());

    // Near the top left corner the pie is moved into the screen.
    ASSERT_TRUE(test::xdotool({"mousemove", "20", "15"}));
    ASSERT_TRUE(test::xdotool({"key", "alt+t"}));
    const std::optional<QRect> wheel = waitForWheel();
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->size(), QSize(440, 420));
    const QRect screenRect(QPoint(0, 0), screen);
    const QPointF expected = ToolWheelGeometry::panelOrigin(QSizeF(440, 420), QPointF(20, 15),
                                                            {{screenRect, screenRect}}, 0);
    EXPECT_EQ(wheel->topLeft(), expected.toPoint());
    EXPECT_TRUE(screenRect.contains(*wheel));

    ASSERT_TRUE(test::xdotool({"key", "3"}));
    EXPECT_TRUE(saw("tool rectangle"));
    EXPECT_TRUE(test::waitFor([] { return !visibleWheel(); }, 30s));

    // In the middle of the screen it is centred on the pointer.
    const QPoint middle(screen.width() / 2, screen.height() / 2);
    ASSERT_TRUE(
        test::xdotool({"mousemove", QString::number(middle.x()), QString::number(middle.y())}));
    ASSERT_TRUE(test::xdotool({"key", "alt+t"}));
    const std::optional<QRect> centred = waitForWheel();
    ASSERT_TRUE(centred);
    EXPECT_EQ(centred->topLeft(), middle - QPoint(220, 210));
    // The pie has no eraser: 6 goes on, and the hot key closes the wheel.
    ASSERT_TRUE(test::xdotool({"key", "6"}));
    ASSERT_TRUE(test::xdotool({"key", "alt+t"}));
    EXPECT_TRUE(test::waitFor([] { return !visibleWheel(); }, 30s));
    EXPECT_FALSE(m_host.output().contains("tool eraser"));
}

TEST_F(ToolWheelOnDisplay, TheClassicWheelPicksTheEraserWithSix)
{
    ASSERT_TRUE(startHost("classic"));
    ASSERT_TRUE(test::xdotool({"mousemove", "600", "500"}));
    ASSERT_TRUE(test::xdotool({"key", "alt+t"}));
    const std::optional<QRect> wheel = waitForWheel();
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->size(), QSize(420, 420));
    ASSERT_TRUE(test::xdotool({"key", "6"}));
    EXPECT_TRUE(saw("tool eraser"));
    EXPECT_TRUE(test::waitFor([] { return !visibleWheel(); }, 30s));
}

TEST_F(ToolWheelOnDisplay, NothingOpensWhileNotRecording)
{
    ASSERT_TRUE(startHost("pie", true));
    ASSERT_TRUE(test::xdotool({"key", "alt+t"}));
    // The refusal comes after any window the key could have opened.
    ASSERT_TRUE(saw("beep"));
    EXPECT_FALSE(visibleWheel());
}
