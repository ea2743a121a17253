#include "platform/screen/ScreenError.h"

#include <QSet>

#include <mutex>

#include "platform/x11/XConnection.h"
#include "platform/x11/XlibHandles.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

namespace tollix::platform::x11 {

namespace {

// Xlib's handlers are process-wide; other parts of the process (Qt's own
// connection, other X helpers) keep theirs for their connections.
struct HandlerRegistry
{
    std::mutex mutex;
    QSet<Display *> ownDisplays;
    QSet<Display *> brokenDisplays;
    XErrorHandler previousErrorHandler = nullptr;
    XIOErrorHandler previousIOErrorHandler = nullptr;
};

HandlerRegistry &registry()
{
    static HandlerRegistry instance;
    return instance;
}

bool isOwnDisplay(Display *display)
{
    std::lock_guard lock(registry().mutex);
    return registry().ownDisplays.contains(display);
}

int handleError(Display *display, XErrorEvent *event)
{
    if (XErrorTrap::record(display, event->error_code) || isOwnDisplay(display))
        return 0;
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(registry().mutex);
        previous = registry().previousErrorHandler;
    }
    return previous ? previous(display, event) : 0;
}

int handleIOError(Display *display)
{
    XIOErrorHandler previous = nullptr;
    {
        std::lock_guard lock(registry().mutex);
        if (registry().ownDisplays.contains(display)) {
            registry().brokenDisplays.insert(display);
            return 0;
        }
        previous = registry().previousIOErrorHandler;
    }
    return previous ? previous(display) : 0;
}

// Returning from here, instead of Xlib's default exit, leaves the connection
// marked as failed: later calls on it return at once with failure.
void keepRunningAfterIOError(Display *, void *) {}

// Our handlers answer for the display's errors, and losing its server does
// not end the process.
void adopt(Display *display)
{
    {
        std::lock_guard lock(registry().mutex);
        registry().ownDisplays.insert(display);
    }
    XSetIOErrorExitHandler(display, keepRunningAfterIOError, nullptr);
}

void installHandlersOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        std::lock_guard lock(registry().mutex);
        registry().previousErrorHandler = XSetErrorHandler(handleError);
        registry().previousIOErrorHandler = XSetIOErrorHandler(handleIOError);
    });
}

// libXi keeps one list of the displays that used XInput, and frees it when
// the last of them closes, with no lock around the check: a thread adding
// its display at that moment (the recorder's or the input tap's connection
// starting while another one closes) writes into the freed list and corrupts
// the heap. One connection that has used XInput and stays open for the life
// of the process keeps the list from ever being freed. It is made before the
// first connection is handed out, so before any thread can use XInput.
void keepXInputDisplayListAlive(const QByteArray &name)
{
    static std::mutex mutex;
    static bool kept = false;
    std::lock_guard lock(mutex);
    if (kept)
        return;
    Display *keeper = XOpenDisplay(name.constData());
    if (!keeper)
        return;
    adopt(keeper);
    int major = 2;
    int minor = 0;
    XIQueryVersion(keeper, &major, &minor);
    kept = true;
}

thread_local XErrorTrap *activeTrap = nullptr;

} // namespace

std::vector<unsigned long> PropertyValue::longs() const
{
    if (format != 32)
        return {};
    const auto *items = reinterpret_cast<const unsigned long *>(data.constData());
    return std::vector<unsigned long>(items, items + count);
}

QString PropertyValue::text() const
{
    if (format != 8)
        return {};
    // Several strings (WM_CLASS) are separated by NUL; callers split them.
    return QString::fromUtf8(data);
}

std::unique_ptr<XConnection> XConnection::open()
{
    installHandlersOnce();
    const QByteArray name = qgetenv("DISPLAY");
    if (name.isEmpty())
        throw ScreenError(QStringLiteral(
            "No X display is set, so there is no screen to record. Start Tollix from an X11 "
            "desktop session."));
    keepXInputDisplayListAlive(name);
    Display *display = XOpenDisplay(name.constData());
    if (!display)
        throw ScreenError(QStringLiteral("Tollix couldn't connect to the X display %1. Check that "
                                         "the desktop session is running and allows connections.")
                              .arg(QString::fromUtf8(name)));
    return std::unique_ptr<XConnection>(new XConnection(display));
}

XConnection::XConnection(Display *display) : m_display(display)
{
    adopt(display);
    m_screen = DefaultScreen(display);
    m_root = RootWindow(display, m_screen);
    queryExtensions();
}

XConnection::~XConnection()
{
    XCloseDisplay(m_display);
    std::lock_guard lock(registry().mutex);
    registry().ownDisplays.remove(m_display);
    registry().brokenDisplays.remove(m_display);
}

void XConnection::queryExtensions()
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    m_hasShm = XShmQueryExtension(m_display);
    // Naming a window's pixmap needs Composite 0.2.
    m_hasComposite = XCompositeQueryExtension(m_display, &eventBase, &errorBase) &&
                     XCompositeQueryVersion(m_display, &major, &minor) && (major > 0 || minor >= 2);
    if (XDamageQueryExtension(m_display, &eventBase, &errorBase) &&
        XDamageQueryVersion(m_display, &major, &minor))
        m_damageEventBase = eventBase;
    // Monitors arrived with RandR 1.5.
    if (XRRQueryExtension(m_display, &eventBase, &errorBase) &&
        XRRQueryVersion(m_display, &major, &minor) && (major > 1 || minor >= 5))
        m_randrEventBase = eventBase;
    // Cursor change notification needs XFixes 2.
    if (XFixesQueryExtension(m_display, &eventBase, &errorBase) &&
        XFixesQueryVersion(m_display, &major, &minor) && major >= 2) {
        m_hasXFixes = true;
        m_xfixesEventBase = eventBase;
    }
}

int XConnection::fileDescriptor() const
{
    return ConnectionNumber(m_display);
}

bool XConnection::isBroken() const
{
    std::lock_guard lock(registry().mutex);
    return registry().brokenDisplays.contains(m_display);
}

bool XConnection::sync() const
{
    if (isBroken())
        return false;
    XSync(m_display, False);
    return !isBroken();
}

void XConnection::drainEvents(const std::function<void(XEvent &)> &handle)
{
    while (!isBroken() && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        handle(event);
    }
}

Atom XConnection::atom(const char *name) const
{
    return XInternAtom(m_display, name, False);
}

std::optional<PropertyValue> XConnection::property(Window window, Atom name, Atom type,
                                                   long maxLongs) const
{
    PropertyValue value;
    unsigned long remaining = 0;
    unsigned char *raw = nullptr;
    const int status =
        XGetWindowProperty(m_display, window, name, 0, maxLongs, False, type, &value.type,
                           &value.format, &value.count, &remaining, &raw);
    const XData<unsigned char> bytes(raw);
    if (status != Success || value.type == 0)
        return std::nullopt;
    const qsizetype itemSize = value.format == 32 ? qsizetype(sizeof(long)) : value.format / 8;
    if (bytes)
        value.data = QByteArray(reinterpret_cast<const char *>(bytes.get()),
                                itemSize * qsizetype(value.count));
    return value;
}

QString XConnection::textProperty(Window window, const char *name) const
{
    const auto value = property(window, atom(name));
    if (!value || value->format != 8)
        return {};
    if (value->type == atom("UTF8_STRING"))
        return QString::fromUtf8(value->data);
    return QString::fromLatin1(value->data);
}

std::optional<unsigned long> XConnection::cardinalProperty(Window window, const char *name,
                                                           Atom type) const
{
    const auto value = property(window, atom(name), type, 1);
    if (!value || value->format != 32 || value->count < 1)
        return std::nullopt;
    return value->longs().front();
}

XErrorTrap::XErrorTrap(const XConnection &connection)
    : m_connection(connection), m_outer(activeTrap)
{
    // Errors of requests sent before the trap belong to whoever sent them.
    connection.sync();
    activeTrap = this;
}

XErrorTrap::~XErrorTrap()
{
    m_connection.sync();
    activeTrap = m_outer;
}

bool XErrorTrap::failed()
{
    return !m_connection.sync() || m_errorCode != 0;
}

bool XErrorTrap::record(Display *display, int errorCode)
{
    for (XErrorTrap *trap = activeTrap; trap; trap = trap->m_outer) {
        if (trap->m_connection.display() == display) {
            if (trap->m_errorCode == 0)
                trap->m_errorCode = errorCode;
            return true;
        }
    }
    return false;
}

} // namespace tollix::platform::x11
