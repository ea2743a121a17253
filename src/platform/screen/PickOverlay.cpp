#include "platform/screen/PickOverlay.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <vector>

#include "platform/x11/XConnection.h"

#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace tollix::platform {

namespace {

constexpr unsigned long frameRed = 0xff3b30;
constexpr unsigned long labelWhite = 0xffffff;
constexpr auto grabRetryInterval = std::chrono::milliseconds(100);

// One screen's highlight: four edge windows and a label window.
struct ScreenFrame
{
    std::array<Window, 4> edges{};
    Window label = 0;
    QString text;
    bool shown = false;
};

} // namespace

struct PickOverlay::State
{
    explicit State(std::unique_ptr<x11::XConnection> connection)
        : connection(std::move(connection)),
          notifier(this->connection->fileDescriptor(), QSocketNotifier::Read)
    {}

    void readEvents();
    // Round trips move waiting events into Xlib's queue, where the socket
    // notifier no longer sees them; read them on the next loop turn.
    void readEventsLater();
    void handle(XEvent &event);
    void tryGrab();
    Window makeWindow(unsigned long background, long events);
    void drawLabel(const ScreenFrame &frame);
    void release();

    std::unique_ptr<x11::XConnection> connection;
    QSocketNotifier notifier;
    QTimer grabRetry;
    Handlers handlers;
    bool shown = false;
    bool pointerGrabbed = false;
    bool keyboardGrabbed = false;
    Cursor crosshair = 0;
    XFontStruct *font = nullptr;
    XFontSet fontSet = nullptr;
    GC labelGc = nullptr;
    std::vector<ScreenFrame> frames;
};

void PickOverlay::State::readEvents()
{
    connection->drainEvents([this](XEvent &event) { handle(event); });
}

void PickOverlay::State::readEventsLater()
{
    QMetaObject::invokeMethod(
        &notifier, [this] { readEvents(); }, Qt::QueuedConnection);
}

void PickOverlay::State::handle(XEvent &event)
{
    if (!shown)
        return;
    // Handlers run from the main loop, never inside this read: they may
    // close or even destroy the overlay.
    auto later = [this](std::function<void()> call) {
        if (call)
            QMetaObject::invokeMethod(&notifier, std::move(call), Qt::QueuedConnection);
    };
    switch (event.type) {
    case MotionNotify: {
        while (XCheckTypedEvent(connection->display(), MotionNotify, &event)) {
        }
        const QPoint position(event.xmotion.x_root, event.xmotion.y_root);
        if (handlers.pointerMoved)
            later([this, position] { handlers.pointerMoved(position); });
        break;
    }
    case ButtonPress:
        if (event.xbutton.button == Button1)
            later(handlers.clicked);
        break;
    case KeyPress:
        if (XLookupKeysym(&event.xkey, 0) == XK_Escape)
            later(handlers.escapePressed);
        break;
    case Expose:
        for (const ScreenFrame &frame : frames) {
            if (frame.label == event.xexpose.window && event.xexpose.count == 0)
                drawLabel(frame);
        }
        break;
    default:
        break;
    }
}

void PickOverlay::State::tryGrab()
{
    Display *display = connection->display();
    if (!pointerGrabbed)
        pointerGrabbed =
            XGrabPointer(display, connection->root(), False, PointerMotionMask | ButtonPressMask,
                         GrabModeAsync, GrabModeAsync, 0, crosshair, CurrentTime) == GrabSuccess;
    if (!keyboardGrabbed)
        keyboardGrabbed = XGrabKeyboard(display, connection->root(), False, GrabModeAsync,
                                        GrabModeAsync, CurrentTime) == GrabSuccess;
    if (pointerGrabbed && keyboardGrabbed)
        grabRetry.stop();
    XFlush(display);
}

Window PickOverlay::State::makeWindow(unsigned long background, long events)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = background;
    attributes.event_mask = events;
    return XCreateWindow(connection->display(), connection->root(), 0, 0, 1, 1, 0, CopyFromParent,
                         InputOutput, CopyFromParent,
                         CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
}

void PickOverlay::State::drawLabel(const ScreenFrame &frame)
{
    Display *display = connection->display();
    XClearWindow(display, frame.label);
    const QByteArray utf8 = frame.text.toUtf8();
    if (fontSet) {
        XFontSetExtents *extents = XExtentsOfFontSet(fontSet);
        Xutf8DrawString(display, frame.label, fontSet, labelGc, 0,
                        4 - extents->max_logical_extent.y, utf8.constData(), int(utf8.size()));
    } else if (font) {
        const QByteArray latin1 = frame.text.toLatin1();
        XDrawString(display, frame.label, labelGc, 0, 4 + font->ascent, latin1.constData(),
                    int(latin1.size()));
    }
    XFlush(display);
}

void PickOverlay::State::release()
{
    Display *display = connection->display();
    grabRetry.stop();
    if (connection->isBroken()) {
        // The server took the grabs and windows with the connection.
        pointerGrabbed = keyboardGrabbed = false;
        frames.clear();
        shown = false;
        return;
    }
    if (pointerGrabbed)
        XUngrabPointer(display, CurrentTime);
    if (keyboardGrabbed)
        XUngrabKeyboard(display, CurrentTime);
    pointerGrabbed = keyboardGrabbed = false;
    for (const ScreenFrame &frame : frames) {
        for (Window edge : frame.edges)
            XDestroyWindow(display, edge);
        XDestroyWindow(display, frame.label);
    }
    frames.clear();
    connection->sync();
    shown = false;
}

PickOverlay::PickOverlay() : m_state(std::make_unique<State>(x11::XConnection::open()))
{
    State &state = *m_state;
    Display *display = state.connection->display();
    state.crosshair = XCreateFontCursor(display, XC_crosshair);
    char **missing = nullptr;
    int missingCount = 0;
    char *fallback = nullptr;
    state.fontSet = XCreateFontSet(display, "-*-fixed-bold-r-normal--13-*,-*-fixed-*-r-*--13-*,*",
                                   &missing, &missingCount, &fallback);
    if (missing)
        XFreeStringList(missing);
    if (!state.fontSet || missingCount > 0) {
        if (state.fontSet)
            XFreeFontSet(display, state.fontSet);
        state.fontSet = nullptr;
        state.font = XLoadQueryFont(display, "fixed");
    }
    XGCValues values{};
    values.foreground = labelWhite;
    values.background = frameRed;
    state.labelGc =
        XCreateGC(display, state.connection->root(), GCForeground | GCBackground, &values);
    if (state.font)
        XSetFont(display, state.labelGc, state.font->fid);
    QObject::connect(&state.notifier, &QSocketNotifier::activated,
                     [&state] { state.readEvents(); });
    state.grabRetry.setInterval(grabRetryInterval);
    QObject::connect(&state.grabRetry, &QTimer::timeout, [&state] { state.tryGrab(); });
}

PickOverlay::~PickOverlay()
{
    State &state = *m_state;
    if (state.shown)
        state.release();
    Display *display = state.connection->display();
    if (state.fontSet)
        XFreeFontSet(display, state.fontSet);
    if (state.font)
        XFreeFont(display, state.font);
    XFreeGC(display, state.labelGc);
    XFreeCursor(display, state.crosshair);
}

void PickOverlay::show(int screenCount, Handlers handlers)
{
    State &state = *m_state;
    if (state.shown)
        state.release();
    state.handlers = std::move(handlers);
    state.shown = true;
    for (int i = 0; i < screenCount; ++i) {
        ScreenFrame frame;
        for (Window &edge : frame.edges)
            edge = state.makeWindow(frameRed, 0);
        frame.label = state.makeWindow(frameRed, ExposureMask);
        state.frames.push_back(frame);
    }
    state.tryGrab();
    if (!state.pointerGrabbed || !state.keyboardGrabbed)
        state.grabRetry.start();
    state.readEvents();
}

void PickOverlay::setFrame(int screen, const std::optional<QRect> &frame, int lineWidth,
                           const std::optional<QRect> &pill, const QString &text)
{
    State &state = *m_state;
    if (screen < 0 || screen >= int(state.frames.size()))
        return;
    ScreenFrame &target = state.frames[size_t(screen)];
    Display *display = state.connection->display();
    if (!frame) {
        for (Window edge : target.edges)
            XUnmapWindow(display, edge);
        XUnmapWindow(display, target.label);
        target.shown = false;
        XFlush(display);
        return;
    }
    const QRect f = *frame;
    const int line = std::max(1, std::min({lineWidth, f.width() / 2, f.height() / 2}));
    const int side = std::max(1, f.height() - 2 * line);
    const std::array<QRect, 4> edges = {
        QRect(f.x(), f.y(), f.width(), line),
        QRect(f.x(), f.y() + f.height() - line, f.width(), line),
        QRect(f.x(), f.y() + line, line, side),
        QRect(f.x() + f.width() - line, f.y() + line, line, side),
    };
    for (size_t i = 0; i < edges.size(); ++i) {
        XMoveResizeWindow(display, target.edges[i], edges[i].x(), edges[i].y(),
                          unsigned(std::max(1, edges[i].width())),
                          unsigned(std::max(1, edges[i].height())));
        XMapRaised(display, target.edges[i]);
    }
    target.text = text;
    if (pill && !text.isEmpty()) {
        XMoveResizeWindow(display, target.label, pill->x(), pill->y(),
                          unsigned(std::max(1, pill->width())),
                          unsigned(std::max(1, pill->height())));
        XMapRaised(display, target.label);
        state.drawLabel(target);
    } else {
        XUnmapWindow(display, target.label);
    }
    target.shown = true;
    XFlush(display);
    state.readEventsLater();
}

QSize PickOverlay::textSize(const QString &text) const
{
    const State &state = *m_state;
    if (state.fontSet) {
        const QByteArray utf8 = text.toUtf8();
        XRectangle ink{};
        XRectangle logical{};
        Xutf8TextExtents(state.fontSet, utf8.constData(), int(utf8.size()), &ink, &logical);
        return QSize(logical.width, logical.height);
    }
    if (state.font) {
        const QByteArray latin1 = text.toLatin1();
        return QSize(XTextWidth(state.font, latin1.constData(), int(latin1.size())),
                     state.font->ascent + state.font->descent);
    }
    return QSize(int(text.size()) * 7, 13);
}

QPoint PickOverlay::pointerPosition() const
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(m_state->connection->display(), m_state->connection->root(), &root, &child,
                  &rootX, &rootY, &windowX, &windowY, &mask);
    m_state->readEventsLater();
    return QPoint(rootX, rootY);
}

bool PickOverlay::isGrabbing() const
{
    return m_state->pointerGrabbed && m_state->keyboardGrabbed;
}

void PickOverlay::close()
{
    if (m_state->shown)
        m_state->release();
}

} // namespace tollix::platform
