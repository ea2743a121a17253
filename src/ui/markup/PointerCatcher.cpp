#include "ui/markup/PointerCatcher.h"

#include "model/AppLog.h"
#include "ui/markup/NativePixels.h"

#include <QGuiApplication>
#include <QSocketNotifier>

// Xlib after every Qt header: its macros clash with Qt's names.
#include "platform/x11/XConnection.h"

#include <X11/cursorfont.h>

namespace tollix {

struct PointerCatcher::State
{
    Handlers handlers;
    std::unique_ptr<platform::x11::XConnection> connection;
    std::unique_ptr<QSocketNotifier> notifier;
    QList<Window> windows;
    Cursor crosshair = 0;
    bool pressed = false;

    void readEvents();
};

PointerCatcher::PointerCatcher(Handlers handlers) : m_state(std::make_unique<State>())
{
    m_state->handlers = std::move(handlers);
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    try {
        m_state->connection = platform::x11::XConnection::open();
    } catch (const std::exception &error) {
        AppLog::capture().error(QStringLiteral("markup pointer: no X connection: %1"),
                                logPublic(QString::fromUtf8(error.what())));
        return;
    }
    m_state->crosshair = XCreateFontCursor(m_state->connection->display(), XC_crosshair);
    m_state->notifier = std::make_unique<QSocketNotifier>(m_state->connection->fileDescriptor(),
                                                          QSocketNotifier::Read);
    QObject::connect(m_state->notifier.get(), &QSocketNotifier::activated,
                     [state = m_state.get()] { state->readEvents(); });
}

PointerCatcher::~PointerCatcher()
{
    cover({});
    if (m_state->connection && !m_state->connection->isBroken() && m_state->crosshair)
        XFreeCursor(m_state->connection->display(), m_state->crosshair);
}

bool PointerCatcher::isCovering() const
{
    return !m_state->windows.isEmpty();
}

void PointerCatcher::cover(const QList<QRect> &areas)
{
    platform::x11::XConnection *connection = m_state->connection.get();
    if (!connection || connection->isBroken())
        return;
    Display *display = connection->display();
    for (Window window : std::as_const(m_state->windows))
        XDestroyWindow(display, window);
    m_state->windows.clear();
    m_state->pressed = false;
    for (const QRect &logicalArea : areas) {
        const QRect area = nativepixels::toNative(logicalArea);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask | ButtonReleaseMask | ButtonMotionMask;
        attributes.cursor = m_state->crosshair;
        const Window window =
            XCreateWindow(display, connection->root(), area.x(), area.y(), uint(area.width()),
                          uint(area.height()), 0, 0, InputOnly, CopyFromParent,
                          CWOverrideRedirect | CWEventMask | CWCursor, &attributes);
        XMapRaised(display, window);
        m_state->windows.append(window);
    }
    connection->sync();
    // The sync may have queued events the socket no longer announces.
    QMetaObject::invokeMethod(
        m_state->notifier.get(), [state = m_state.get()] { state->readEvents(); },
        Qt::QueuedConnection);
}

void PointerCatcher::State::readEvents()
{
    if (!connection)
        return;
    // Handlers run after the read: they may change what is covered.
    QList<std::function<void()>> calls;
    connection->drainEvents([&](XEvent &event) {
        switch (event.type) {
        case ButtonPress:
            if (event.xbutton.button == Button1 && windows.contains(event.xbutton.window)) {
                pressed = true;
                const QPointF point =
                    nativepixels::fromNative(QPointF(event.xbutton.x_root, event.xbutton.y_root));
                calls.append([this, point] {
                    if (handlers.pressed)
                        handlers.pressed(point);
                });
            }
            break;
        case MotionNotify:
            if (pressed) {
                const QPointF point =
                    nativepixels::fromNative(QPointF(event.xmotion.x_root, event.xmotion.y_root));
                calls.append([this, point] {
                    if (handlers.dragged)
                        handlers.dragged(point);
                });
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && pressed) {
                pressed = false;
                const QPointF point =
                    nativepixels::fromNative(QPointF(event.xbutton.x_root, event.xbutton.y_root));
                calls.append([this, point] {
                    if (handlers.released)
                        handlers.released(point);
                });
            }
            break;
        default:
            break;
        }
    });
    for (const auto &call : calls)
        call();
}

} // namespace tollix
