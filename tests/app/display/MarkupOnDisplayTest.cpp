#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include "model/BugCapture.h"

#include <QColor>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

// Xlib after every other header: its macros clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// A window of another application that notes the clicks it gets.
class ClickProbe
{
public:
    explicit ClickProbe(const QRect &area)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = WhitePixel(m_display, DefaultScreen(m_display));
        attributes.event_mask = ButtonPressMask | StructureNotifyMask;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), area.x(), area.y(),
                                 uint(area.width()), uint(area.height()), 0, CopyFromParent,
                                 InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
    }
    ~ClickProbe()
    {
        if (m_display) {
            XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
    }

    // Takes the clicks that arrived so far; their number.
    int takeClicks()
    {
        int clicks = 0;
        XEvent event;
        XSync(m_display, False);
        while (XCheckWindowEvent(m_display, m_window, ButtonPressMask, &event))
            ++clicks;
        return clicks;
    }

private:
    Display *m_display = nullptr;
    Window m_window = 0;
};

// How many pixels of area on the screen show ink of the sketches' red.
int redPixels(const QRect &area)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    int count = 0;
    XImage *image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(),
                              uint(area.width()), uint(area.height()), AllPlanes, ZPixmap);
    if (image) {
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                const QRgb pixel = QRgb(XGetPixel(image, x, y));
                if (qRed(pixel) > 200 && qGreen(pixel) < 110 && qBlue(pixel) < 110)
                    ++count;
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return count;
}

// The model with the real recorder and overlays, in a process on the X
// platform (the test executable itself runs off screen).
class MarkupOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(m_host.start(QStringLiteral(TOLLIX_MARKUP_HOST), {library.root()}));
    }

    void TearDown() override
    {
        if (host.state() == QProcess::Running) {
            host.write("stop\n");
            if (!host.waitForFinished(60'000))
                host.kill();
        }
    }

    // Sends a command and returns the host's answer.
    QString ask(const QString &command)
    {
        host.write((command + QLatin1Char('\n')).toUtf8());
        if (!test::waitFor([this] { return host.canReadLine(); }, 120s))
            return QStringLiteral("no answer to ") + command;
        return QString::fromUtf8(host.readLine()).trimmed();
    }

    // The number of strokes the overlay keeps, the age of the oldest and how
    // far back a clip cut now would reach.
    struct Strokes
    {
        int count = 0;
        double oldestAge = 0;
        double clipReach = 0;
    };
    Strokes strokes()
    {
        const QStringList words = ask(QStringLiteral("strokes")).split(QLatin1Char(' '));
        if (words.size() != 4)
            return {};
        return {words[1].toInt(), words[2].toDouble(), words[3].toDouble()};
    }

    void drag(const QPoint &from, const QList<QPoint> &through)
    {
        QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()),
                              QString::number(from.y()), QStringLiteral("mousedown"),
                              QStringLiteral("1")};
        for (const QPoint &point : through)
            arguments << QStringLiteral("mousemove") << QString::number(point.x())
                      << QString::number(point.y());
        arguments << QStringLiteral("mouseup") << QStringLiteral("1");
        ASSERT_TRUE(test::xdotool(arguments));
    }

    test::TemporaryLibrary library;
    test::OnDisplayHost m_host{test::OnDisplayHost::Home::shared};
    QProcess &host = m_host.process();
};

} // namespace

TEST_F(MarkupOnDisplay, ARectangleDrawnOverTheScreenIsAnnotationOfTheNextCapture)
{
    ASSERT_EQ(ask(QStringLiteral("record")), "recording");
    ASSERT_EQ(ask(QStringLiteral("markup on")), "markup on");

    // A line drawn now is older than the clip by the time of the mark.
    drag({100, 900}, {{200, 910}, {300, 920}});
    ASSERT_TRUE(test::waitFor([this] { return strokes().count == 1; }, 30s));
    ASSERT_TRUE(test::waitFor(
        [this] {
            const Strokes now = strokes();
            return now.clipReach > 30 && now.oldestAge > now.clipReach + 2;
        },
        240s));

    ASSERT_EQ(ask(QStringLiteral("tool rectangle")), "tool rectangle");
    drag({480, 270}, {{600, 350}, {800, 450}, {960, 540}});
    ASSERT_TRUE(test::waitFor([this] { return strokes().count == 2; }, 30s));

    const QString saved = ask(QStringLiteral("mark"));
    ASSERT_TRUE(saved.startsWith(QLatin1String("saved "))) << saved.toStdString();
    QFile file(saved.mid(6) + QStringLiteral("/bug.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const BugCapture capture =
        BugCapture::fromJson(QJsonDocument::fromJson(file.readAll()).object());

    ASSERT_EQ(capture.annotations.size(), 1);
    ASSERT_EQ(capture.annotations[0].shapes.size(), 1);
    const AnnotationShape &shape = capture.annotations[0].shapes[0];
    EXPECT_EQ(shape.kind, ShapeKind::rectangle);
    ASSERT_EQ(shape.points.size(), 2);
    EXPECT_NEAR(shape.points[0].x, 0.25, 0.01);
    EXPECT_NEAR(shape.points[0].y, 0.25, 0.01);
    EXPECT_NEAR(shape.points[1].x, 0.5, 0.01);
    EXPECT_NEAR(shape.points[1].y, 0.5, 0.01);
}

TEST_F(MarkupOnDisplay, ClicksReachTheWindowBelowUnlessTheUserDraws)
{
    ClickProbe probe(QRect(1200, 600, 300, 200));
    ASSERT_EQ(ask(QStringLiteral("record")), "recording");

    const auto clickProbe = [] {
        return test::xdotool({"mousemove", "1350", "700", "click", "1"});
    };
    ASSERT_EQ(ask(QStringLiteral("markup on")), "markup on");
    // Drawing takes the click (a click without a drag draws nothing).
    ASSERT_TRUE(clickProbe());
    drag({1250, 650}, {{1300, 700}, {1400, 720}});
    ASSERT_TRUE(test::waitFor([this] { return strokes().count == 1; }, 30s));
    EXPECT_EQ(probe.takeClicks(), 0);

    // Click-through: the stroke stays on screen and the click goes below.
    ASSERT_EQ(ask(QStringLiteral("markup off")), "markup off");
    ASSERT_EQ(ask(QStringLiteral("through on")), "through on");
    ASSERT_EQ(ask(QStringLiteral("markup on")), "markup on");
    ASSERT_TRUE(clickProbe());
    int clicks = 0;
    EXPECT_TRUE(test::waitFor([&] { return (clicks += probe.takeClicks()) == 1; }, 30s));

    ASSERT_EQ(ask(QStringLiteral("markup off")), "markup off");
    ASSERT_TRUE(clickProbe());
    clicks = 0;
    EXPECT_TRUE(test::waitFor([&] { return (clicks += probe.takeClicks()) == 1; }, 30s));
}

TEST_F(MarkupOnDisplay, TheToolWheelsRectangleDrawsTheNextStrokeOfTheCapture)
{
    ASSERT_EQ(ask(QStringLiteral("record")), "recording");
    ASSERT_EQ(ask(QStringLiteral("wheel")), "wheel ready");
    ASSERT_EQ(ask(QStringLiteral("drawing")), "drawing pen off");

    // The wheel opens at the pointer over the screen; 3 is the rectangle,
    // and picking a tool turns the markup on.
    ASSERT_TRUE(test::xdotool({"mousemove", "700", "400", "key", "alt+t"}));
    ASSERT_TRUE(test::waitFor(
        [] {
            return test::xdotool({"search", "--onlyvisible", "--name", "^Tool wheel$"});
        },
        30s));
    ASSERT_TRUE(test::xdotool({"key", "3"}));
    ASSERT_TRUE(test::waitFor(
        [this] { return ask(QStringLiteral("drawing")) == "drawing rectangle on"; }, 30s));
    ASSERT_TRUE(test::waitFor(
        [] {
            return !test::xdotool({"search", "--onlyvisible", "--name", "^Tool wheel$"});
        },
        30s));

    drag({480, 270}, {{600, 350}, {800, 450}, {960, 540}});
    ASSERT_TRUE(test::waitFor([this] { return strokes().count == 1; }, 30s));

    const QString saved = ask(QStringLiteral("mark"));
    ASSERT_TRUE(saved.startsWith(QLatin1String("saved "))) << saved.toStdString();
    QFile file(saved.mid(6) + QStringLiteral("/bug.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const BugCapture capture =
        BugCapture::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    ASSERT_EQ(capture.annotations.size(), 1);
    ASSERT_EQ(capture.annotations[0].shapes.size(), 1);
    const AnnotationShape &shape = capture.annotations[0].shapes[0];
    EXPECT_EQ(shape.kind, ShapeKind::rectangle);
    ASSERT_EQ(shape.points.size(), 2);
    EXPECT_NEAR(shape.points[0].x, 0.25, 0.01);
    EXPECT_NEAR(shape.points[0].y, 0.25, 0.01);
    EXPECT_NEAR(shape.points[1].x, 0.5, 0.01);
    EXPECT_NEAR(shape.points[1].y, 0.5, 0.01);
}

TEST_F(MarkupOnDisplay, ThePencilsInkShowsWhileDrawingWithoutACompositor)
{
    // The test display has no compositing manager: the overlay is shaped to
    // its strokes, which must still show on the screen. At twice the scale
    // the shapes and the pointer's positions are in the server's pixels.
    for (const char *scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        if (QByteArray(scale) != "1") {
            host.write("stop\n");
            ASSERT_TRUE(host.waitForFinished(60'000));
            m_host.setVariable(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
            ASSERT_TRUE(m_host.start(QStringLiteral(TOLLIX_MARKUP_HOST), {library.root()}));
        }
        ASSERT_EQ(ask(QStringLiteral("record")), "recording");
        ASSERT_EQ(ask(QStringLiteral("pencil")), "pencil on");
        const QRect underTheLine(380, 580, 440, 40);
        ASSERT_EQ(redPixels(underTheLine), 0) << "the screen is red before drawing";

        // Held down while the line is looked at.
        ASSERT_TRUE(test::xdotool({"mousemove", "--sync", "400", "600", "mousedown", "1",
                                   "mousemove", "--sync", "500", "600", "mousemove", "--sync",
                                   "650", "600", "mousemove", "--sync", "800", "600"}));
        EXPECT_TRUE(test::waitFor([&] { return redPixels(underTheLine) > 300; }, 30s))
            << "no ink under the line while drawing: " << redPixels(underTheLine) << " red pixels";
        ASSERT_TRUE(test::xdotool({"mouseup", "1"}));
        ASSERT_TRUE(test::waitFor([this] { return strokes().count == 1; }, 30s));
    }
}
