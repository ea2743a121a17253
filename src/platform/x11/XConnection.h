#pragma once

// Private to the X layers (screen, input). Include it after every Qt header:
// Xlib defines macros (None, Bool, Status, Always) that clash with names in Qt.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tollix::platform::x11 {

// One property value as read from the server. Items of format 32 arrive as
// longs (8 bytes each on 64-bit systems), as Xlib hands them out.
struct PropertyValue
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    QByteArray data;

    std::vector<unsigned long> longs() const;
    QString text() const;
};

// A connection of its own to the X server. Each thread that talks to X keeps
// its own connection and uses it from that thread only. Protocol errors never
// end the process: they are ignored unless an XErrorTrap collects them. A
// broken connection (the server went away) never ends the process either:
// isBroken() answers true, and nothing may be sent or read over it any more
// (Xlib's state after its I/O error handler ran does not survive another
// XSync or XPending). Its owners check isBroken() and only release it.
class XConnection
{
public:
    // Opens a connection to the display that DISPLAY names. Throws
    // ScreenError when there is none.
    static std::unique_ptr<XConnection> open();
    ~XConnection();

    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;

    Display *display() const { return m_display; }
    Window root() const { return m_root; }
    int screenNumber() const { return m_screen; }
    int fileDescriptor() const;
    bool isBroken() const;
    // Waits until the server has handled every request sent so far. False,
    // without touching the connection, once it is broken.
    bool sync() const;
    // Hands every event already queued to handle, until none is left or the
    // connection breaks.
    void drainEvents(const std::function<void(XEvent &)> &handle);

    Atom atom(const char *name) const;

    std::optional<PropertyValue> property(Window window, Atom name, Atom type = AnyPropertyType,
                                          long maxLongs = 1 << 16) const;
    // A text property of type UTF8_STRING or STRING; empty when absent.
    QString textProperty(Window window, const char *name) const;
    // The first 32-bit item of a CARDINAL, ATOM or WINDOW property.
    std::optional<unsigned long> cardinalProperty(Window window, const char *name,
                                                  Atom type = AnyPropertyType) const;

    bool hasShm() const { return m_hasShm; }
    bool hasComposite() const { return m_hasComposite; }
    bool hasXFixes() const { return m_hasXFixes; }
    // Event bases of the extensions whose events a stream reads.
    int damageEventBase() const { return m_damageEventBase; }
    int randrEventBase() const { return m_randrEventBase; }
    int xfixesEventBase() const { return m_xfixesEventBase; }
    bool hasDamage() const { return m_damageEventBase >= 0; }
    bool hasRandr() const { return m_randrEventBase >= 0; }

private:
    explicit XConnection(Display *display);
    void queryExtensions();

    Display *m_display = nullptr;
    Window m_root = 0;
    int m_screen = 0;
    bool m_hasShm = false;
    bool m_hasComposite = false;
    bool m_hasXFixes = false;
    int m_damageEventBase = -1;
    int m_randrEventBase = -1;
    int m_xfixesEventBase = -1;
};

// Collects the protocol errors that one connection reports while the trap
// lives on the calling thread. failed() first waits for the server to answer
// every request sent so far, so errors of requests without a reply count.
class XErrorTrap
{
public:
    explicit XErrorTrap(const XConnection &connection);
    ~XErrorTrap();

    XErrorTrap(const XErrorTrap &) = delete;
    XErrorTrap &operator=(const XErrorTrap &) = delete;

    bool failed();
    // The error code of the first error caught; 0 when none.
    int errorCode() const { return m_errorCode; }

    // Called by the process-wide error handler.
    static bool record(Display *display, int errorCode);

private:
    const XConnection &m_connection;
    XErrorTrap *m_outer = nullptr;
    int m_errorCode = 0;
};

} // namespace tollix::platform::x11
