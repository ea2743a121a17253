#include "TestXClient.h"

#include <QProcess>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tollix::test {

namespace {

Display *asDisplay(void *display)
{
    return static_cast<Display *>(display);
}

int lastErrorCode = 0;

int rememberError(Display *, XErrorEvent *event)
{
    lastErrorCode = event->error_code;
    return 0;
}

} // namespace

TestXClient::TestXClient()
{
    XInitThreads();
    m_display = XOpenDisplay(nullptr);
}

TestXClient::~TestXClient()
{
    if (m_display)
        XCloseDisplay(asDisplay(m_display));
}

void TestXClient::sync()
{
    XSync(asDisplay(m_display), False);
}

quint64 TestXClient::createWindow(const WindowOptions &options)
{
    Display *display = asDisplay(m_display);
    const Window root = DefaultRootWindow(display);
    const QRect &g = options.geometry;
    const Window window = XCreateSimpleWindow(display, root, g.x(), g.y(), unsigned(g.width()),
                                              unsigned(g.height()), 0, 0, 0xffffff);
    XSelectInput(display, window, StructureNotifyMask | KeyPressMask);
    const QByteArray title = options.title.toUtf8();
    XStoreName(display, window, title.constData());
    setTitle(window, options.title);
    const QByteArray className = options.className.toLatin1();
    XClassHint hint{const_cast<char *>("tollix-test"), const_cast<char *>(className.constData())};
    XSetClassHint(display, window, &hint);
    const long pid = options.pid;
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
    XMapRaised(display, window);
    XEvent event;
    do {
        XWindowEvent(display, window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
    sync();
    return window;
}

QStringList TestXClient::keysPressed(quint64 window)
{
    Display *display = asDisplay(m_display);
    sync();
    QStringList keys;
    XEvent event;
    while (XCheckWindowEvent(display, Window(window), KeyPressMask, &event)) {
        const char *name = XKeysymToString(XLookupKeysym(&event.xkey, 0));
        keys.append(name ? QString::fromLatin1(name) : QString());
    }
    return keys;
}

void TestXClient::setTitle(quint64 window, const QString &title)
{
    Display *display = asDisplay(m_display);
    const QByteArray utf8 = title.toUtf8();
    XChangeProperty(display, Window(window), XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()));
    sync();
}

void TestXClient::focus(quint64 window)
{
    XSetInputFocus(asDisplay(m_display), Window(window), RevertToPointerRoot, CurrentTime);
    sync();
}

void TestXClient::raise(quint64 window)
{
    XRaiseWindow(asDisplay(m_display), Window(window));
    sync();
}

void TestXClient::setActiveWindowProperty(quint64 window)
{
    Display *display = asDisplay(m_display);
    const long id = long(window);
    XChangeProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&id), 1);
    sync();
}

void TestXClient::deleteActiveWindowProperty()
{
    Display *display = asDisplay(m_display);
    XDeleteProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_NET_ACTIVE_WINDOW", False));
    sync();
}

bool TestXClient::grabKeyboard()
{
    Display *display = asDisplay(m_display);
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    sync();
    return status == GrabSuccess;
}

void TestXClient::ungrabKeyboard()
{
    XUngrabKeyboard(asDisplay(m_display), CurrentTime);
    sync();
}

bool TestXClient::grabKey(quint32 keysym, unsigned int xModifiers)
{
    Display *display = asDisplay(m_display);
    sync();
    lastErrorCode = 0;
    XErrorHandler previous = XSetErrorHandler(rememberError);
    XGrabKey(display, XKeysymToKeycode(display, KeySym(keysym)), xModifiers,
             DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    sync();
    XSetErrorHandler(previous);
    return lastErrorCode == 0;
}

void TestXClient::ungrabKey(quint32 keysym, unsigned int xModifiers)
{
    Display *display = asDisplay(m_display);
    XUngrabKey(display, XKeysymToKeycode(display, KeySym(keysym)), xModifiers,
               DefaultRootWindow(display));
    sync();
}

bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(30'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool hasTestDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace tollix::test
