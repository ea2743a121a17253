#include "display/WindowMapWatch.h"

#include <QSocketNotifier>

#include <utility>

// Xlib after every Qt header: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tollix::test {

namespace {

Display *display(void *handle)
{
    return static_cast<Display *>(handle);
}

QString utf8Property(Display *x, Window window, const char *name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    QString text;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1024, False,
                           XInternAtom(x, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
        XFree(data);
    }
    return text;
}

bool hasWindowType(Display *x, Window window, const char *typeName)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    bool found = false;
    const Atom wanted = XInternAtom(x, typeName, False);
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), 0, 32, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < count; ++i)
            found = found || atoms[i] == wanted;
        XFree(data);
    }
    return found;
}

} // namespace

WindowMapWatch::WindowMapWatch() : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    Display *x = display(m_display);
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(x), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { read(); });
}

WindowMapWatch::~WindowMapWatch()
{
    m_notifier.reset();
    if (m_display)
        XCloseDisplay(display(m_display));
}

void WindowMapWatch::describe(quint64 window, Known &known)
{
    Display *x = display(m_display);
    // A window gone meanwhile is no error of the test.
    const auto previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    known.title = utf8Property(x, Window(window), "_NET_WM_NAME");
    XClassHint hint{};
    if (XGetClassHint(x, Window(window), &hint)) {
        known.className = QString::fromLatin1(hint.res_class).toLower();
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    known.utility = hasWindowType(x, Window(window), "_NET_WM_WINDOW_TYPE_UTILITY");
    XSync(x, False);
    XSetErrorHandler(previous);
}

void WindowMapWatch::sight(quint64 window, Known &known)
{
    Sighting sighting{window, known.frame, known.overrideRedirect, known.title, {}};
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (it.key() != window && it->mapped && it->utility && !known.className.isEmpty() &&
            it->className == known.className)
            sighting.floatingBeside.append(it->frame);
    }
    m_sightings.append(sighting);
}

void WindowMapWatch::read()
{
    if (!m_display)
        return;
    Display *x = display(m_display);
    while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        switch (event.type) {
        case CreateNotify: {
            // An id may come again for a new window.
            Known &known = m_windows[event.xcreatewindow.window];
            known = Known{};
            known.frame = QRect(event.xcreatewindow.x, event.xcreatewindow.y,
                                event.xcreatewindow.width, event.xcreatewindow.height);
            known.overrideRedirect = event.xcreatewindow.override_redirect;
            break;
        }
        case ConfigureNotify: {
            Known &known = m_windows[event.xconfigure.window];
            known.frame = QRect(event.xconfigure.x, event.xconfigure.y, event.xconfigure.width,
                                event.xconfigure.height);
            known.overrideRedirect = event.xconfigure.override_redirect;
            if (known.mapped)
                sight(event.xconfigure.window, known);
            break;
        }
        case MapNotify: {
            Known &known = m_windows[event.xmap.window];
            known.mapped = true;
            known.maps += 1;
            known.overrideRedirect = event.xmap.override_redirect;
            describe(event.xmap.window, known);
            sight(event.xmap.window, known);
            break;
        }
        case UnmapNotify:
            m_windows[event.xunmap.window].mapped = false;
            break;
        case DestroyNotify:
            m_windows[event.xdestroywindow.window].mapped = false;
            break;
        default:
            break;
        }
    }
}

bool WindowMapWatch::isMapped(quint64 window)
{
    read();
    return m_windows.value(window).mapped;
}

int WindowMapWatch::maps(quint64 window)
{
    read();
    return m_windows.value(window).maps;
}

template<typename Match> QList<WindowMapWatch::Sighting> WindowMapWatch::take(Match match)
{
    read();
    QList<Sighting> taken;
    QList<Sighting> kept;
    for (Sighting &sighting : m_sightings)
        (match(sighting) ? taken : kept).append(std::move(sighting));
    m_sightings = std::move(kept);
    return taken;
}

QList<WindowMapWatch::Sighting> WindowMapWatch::takeSightings(quint64 window)
{
    return take([window](const Sighting &sighting) { return sighting.window == window; });
}

QList<WindowMapWatch::Sighting> WindowMapWatch::takeSightingsTitled(const QString &title)
{
    return take([&title](const Sighting &sighting) { return sighting.title == title; });
}

} // namespace tollix::test
