#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace tollix::test {

// Looks at the test display the way a person would: which windows show,
// and where.
class ShownWindows
{
public:
    struct Shown
    {
        quint64 window = 0;
        // In root coordinates.
        QRect frame;
        // The class hint's name and class, in lower case.
        QString name;
        QString className;
        // Past the window manager, as menus and pop-ups are.
        bool overrideRedirect = false;
        // The window's title, as a window manager would show it.
        QString title;
    };

    ShownWindows();
    ~ShownWindows();

    ShownWindows(const ShownWindows &) = delete;
    ShownWindows &operator=(const ShownWindows &) = delete;

    // The viewable windows with a class hint, parents before their children
    // and siblings from the bottom up.
    QList<Shown> list();

    // Whether some client owns the selection, such as a tray's
    // "_NET_SYSTEM_TRAY_S0".
    bool hasSelectionOwner(const char *selection);

    // What the window shows now, as the screen has it; a null image when
    // it cannot be read.
    QImage pixels(quint64 window);

private:
    void collect(quint64 window, QList<Shown> &found);

    void *m_display = nullptr;
};

} // namespace tollix::test
