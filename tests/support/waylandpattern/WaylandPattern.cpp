// A full-screen window of a Wayland session that shows bright vertical
// colour bars moving sideways at about 30 frames a second, so that a screen
// cast of the session always has a new, recognisable frame to send: mutter
// sends a frame only when something on the screen changed.
//
//     tollix_test_wayland_pattern
//
// The colours are those of waylandpattern/PatternColours.h; runs until it is
// ended. Says "shown" on standard output once the window is on the screen.
#include "waylandpattern/PatternColours.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

#include <cstdio>

namespace {

class PatternWindow : public QRasterWindow
{
public:
    PatternWindow()
    {
        m_tick.setInterval(33);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            m_offset = (m_offset + 8) % (tollix::test::patternBarWidth * patternColourCount());
            update();
        });
        m_tick.start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        announceShown();
        QPainter painter(this);
        const int barWidth = tollix::test::patternBarWidth;
        const int count = patternColourCount();
        for (int x = -m_offset, bar = 0; x < width(); x += barWidth, ++bar)
            painter.fillRect(x, 0, barWidth, height(),
                             QColor::fromRgb(tollix::test::patternColours[bar % count]));
    }

private:
    // Says once on standard output that the window is on the screen: a
    // dialog asked for while the full-screen window is still being mapped
    // may never show.
    void announceShown()
    {
        if (m_announced || !isExposed())
            return;
        m_announced = true;
        std::printf("shown\n");
        std::fflush(stdout);
    }

    static int patternColourCount()
    {
        return static_cast<int>(tollix::test::patternColours.size());
    }

    QTimer m_tick;
    int m_offset = 0;
    bool m_announced = false;
};

} // namespace

int main(int argc, char **argv)
{
    // The pattern is for the compositor under test, not for its Xwayland.
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication app(argc, argv);
    PatternWindow window;
    window.setTitle(QStringLiteral("Tollix test pattern"));
    window.showFullScreen();
    return app.exec();
}
