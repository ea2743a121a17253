#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

namespace tollix::test {

// A connection of the test's own to the X display, for what another
// application would do there: show windows, take the focus, grab the
// keyboard or a key.
class TestXClient
{
public:
    TestXClient();
    ~TestXClient();

    TestXClient(const TestXClient &) = delete;
    TestXClient &operator=(const TestXClient &) = delete;

    bool isConnected() const { return m_display != nullptr; }

    struct WindowOptions
    {
        QString title;
        QString className;
        // Written as _NET_WM_PID, so windows of one test can belong to
        // different "applications".
        qint32 pid = 0;
        QRect geometry;
    };

    // Maps the window above all others and waits until it shows. The window
    // hears the keys pressed while it has the focus.
    quint64 createWindow(const WindowOptions &options);
    // The keys that reached window since the last call, by keysym name
    // ("F5"), in order.
    QStringList keysPressed(quint64 window);
    void setTitle(quint64 window, const QString &title);
    void focus(quint64 window);
    void raise(quint64 window);
    void setActiveWindowProperty(quint64 window);
    void deleteActiveWindowProperty();

    // Whether the grab succeeded.
    bool grabKeyboard();
    void ungrabKeyboard();
    // Grabs the key of keysym with the X modifier mask on the root window;
    // whether the server allowed it.
    bool grabKey(quint32 keysym, unsigned int xModifiers);
    void ungrabKey(quint32 keysym, unsigned int xModifiers);

private:
    void sync();

    void *m_display = nullptr;
};

// Runs xdotool with arguments on the test display; whether it succeeded.
bool xdotool(const QStringList &arguments);

// Fails the test when DISPLAY names no X display.
bool hasTestDisplay();

} // namespace tollix::test
