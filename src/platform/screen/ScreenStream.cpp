#include "platform/screen/ScreenStream.h"

#include "platform/queue/SerialQueue.h"
#include "platform/screen/FrameScaler.h"
#include "platform/screen/ScreenError.h"
#include "platform/screen/SocketWatch.h"

#include <QPainter>

#include <chrono>
#include <cmath>
#include <exception>

#include "platform/screen/XContentGrabber.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XWindowReading.h"
#include "platform/x11/XlibHandles.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

namespace tollix::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Monitors can vanish without a RandR event reaching us (a monitor object
// deleted by a client), so they are also looked at this often.
constexpr auto monitorCheckInterval = std::chrono::seconds(1);
// An application's windows come and go; its list is read again this often.
constexpr auto windowListInterval = std::chrono::milliseconds(500);
// The pointer is read when the input devices report motion. A warp moves it
// without any such report, so it is also read this often.
constexpr auto pointerCheckInterval = std::chrono::milliseconds(500);

using DamageHandle = x11::ServerResource<Damage, XDamageDestroy>;
using RegionHandle = x11::ServerResource<XserverRegion, XFixesDestroyRegion>;

// Steady-clock time points are host-clock times: both read CLOCK_MONOTONIC.
double hostSeconds(SteadyClock::time_point time)
{
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

QImage cursorImage(XFixesCursorImage *cursor)
{
    QImage image(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < cursor->height; ++row) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int column = 0; column < cursor->width; ++column)
            line[column] = QRgb(cursor->pixels[row * cursor->width + column] & 0xffffffffUL);
    }
    return image;
}

} // namespace

struct ScreenStream::State : std::enable_shared_from_this<State>
{
    State(SerialQueue &queue, const ContentFilter &filter, const StreamConfiguration &configuration)
        : queue(queue), filter(filter), configuration(configuration)
    {}

    void setUp();
    void tearDown();
    SteadyClock::duration frameInterval() const;
    SteadyClock::time_point slotAt(SteadyClock::time_point time) const;
    void scheduleTick();
    void tick();
    void lateLook(SteadyClock::time_point slot);
    bool waitForEvents();
    void wake(quint64 generation);
    void readEvents();
    void handleEvent(XEvent &event);
    void checkMonitor();
    void followPointer();
    bool watchesMotion();
    void readPointer();
    QList<QRect> readDamage();
    QRect drawCursor();
    bool deliverFrame(SteadyClock::time_point slot);
    void stopBySelf(const QString &reason);

    SerialQueue &queue;
    ContentFilter filter;
    StreamConfiguration configuration;
    FrameHandler onFrame;
    StopHandler onStop;

    // Everything below is touched on the queue only.
    bool running = false;
    std::unique_ptr<x11::XConnection> connection;
    std::unique_ptr<x11::XContentGrabber> grabber;
    DamageHandle damage;
    RegionHandle damagedParts;
    FrameScaler scaler;
    // Something may have changed: a frame is due.
    bool changed = true;
    // The server reported damage that has not been read yet.
    bool damaged = true;
    // The next grab reads the whole picture.
    bool everything = true;
    // Where the pointer was drawn into the picture; read again next time.
    QRect cursorArea;
    std::optional<QString> stopReason;
    QPoint pointer;
    bool pointerOnScreen = false;
    // The input extension's opcode once raw motion is watched; -1 before,
    // 0 where the server cannot report it.
    int inputOpcode = -1;
    // The devices reported motion since the pointer was last read.
    bool pointerMoved = true;
    SteadyClock::time_point nextPointerCheck;
    QImage cursor;
    QPoint cursorHotSpot;
    bool cursorStale = true;
    // The next tick of the frame grid: frames are timed at the grid tick at
    // or before the moment they are read.
    SteadyClock::time_point nextTick;
    // While nothing changes, the stream waits for the server's events
    // instead of ticking.
    std::unique_ptr<SocketWatch> watch;
    bool waiting = false;
    quint64 waitGeneration = 0;
    // The last tick, or the look after it, found a change.
    bool moving = false;
    SteadyClock::time_point nextMonitorCheck;
    SteadyClock::time_point nextWindowList;
};

void ScreenStream::State::setUp()
{
    connection = x11::XConnection::open();
    grabber = std::make_unique<x11::XContentGrabber>(*connection, filter, configuration.background);
    Display *display = connection->display();
    if (connection->hasDamage() && connection->hasXFixes()) {
        const Drawable watched = filter.kind == ContentFilter::Kind::window
                                     ? Drawable(filter.windowId)
                                     : Drawable(connection->root());
        x11::XErrorTrap trap(*connection);
        damage = DamageHandle(*connection, XDamageCreate(display, watched, XDamageReportNonEmpty));
        damagedParts = RegionHandle(*connection, XFixesCreateRegion(display, nullptr, 0));
        if (trap.failed()) {
            damage = DamageHandle();
            damagedParts = RegionHandle();
        }
    }
    if (connection->hasRandr())
        XRRSelectInput(display, connection->root(), RRScreenChangeNotifyMask);
    if (connection->hasXFixes())
        XFixesSelectCursorInput(display, connection->root(), XFixesDisplayCursorNotifyMask);
    if (!connection->sync())
        throw ScreenError(QStringLiteral("The connection to the X server was lost."));
    watch = std::make_unique<SocketWatch>();
    const auto now = SteadyClock::now();
    // The first frame is read at once.
    nextTick = now;
    waiting = false;
    nextMonitorCheck = now + monitorCheckInterval;
    nextWindowList = now + windowListInterval;
    changed = damaged = everything = true;
    cursorArea = QRect();
    inputOpcode = -1;
    pointerMoved = true;
    running = true;
}

void ScreenStream::State::tearDown()
{
    running = false;
    // The watch polls the connection's socket: it ends before the socket.
    watch.reset();
    waiting = false;
    damage.reset();
    damagedParts.reset();
    grabber.reset();
    connection.reset();
}

SteadyClock::duration ScreenStream::State::frameInterval() const
{
    const int rate = std::max(configuration.framesPerSecond, 1);
    return std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(1.0 / rate));
}

// The ticks keep to one grid: a tick that comes late does not move the ones
// after it, and ticks missed altogether are skipped rather than caught up
// (the encoder repeats the picture at short gaps).
SteadyClock::time_point ScreenStream::State::slotAt(SteadyClock::time_point time) const
{
    const auto interval = frameInterval().count();
    const auto offset = (time - nextTick).count();
    const auto steps = offset >= 0 ? offset / interval : -((interval - 1 - offset) / interval);
    return nextTick + SteadyClock::duration(steps * interval);
}

void ScreenStream::State::scheduleTick()
{
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(nextTick - SteadyClock::now());
    queue.asyncAfter(std::max(delay, std::chrono::milliseconds(0)), [weak = weak_from_this()] {
        if (auto state = weak.lock(); state && state->running && !state->waiting)
            state->tick();
    });
}

// Content that changes at the frame rate changes close to the ticks when
// their phases meet: a change just after a tick would wait for the next one
// and be overwritten there by the change after it. So while the picture is
// moving, a tick that found nothing looks again half an interval later and
// writes the change then. It takes that tick's place, so no more than the
// frame rate is written; a still picture costs no extra looks.
void ScreenStream::State::lateLook(SteadyClock::time_point slot)
{
    readEvents();
    if (connection->isBroken())
        return;
    if (changed && damaged && !stopReason)
        moving = deliverFrame(slot);
}

void ScreenStream::State::tick()
{
    const auto slot = slotAt(SteadyClock::now());
    readEvents();
    if (!stopReason && connection->isBroken())
        stopReason = QStringLiteral("The connection to the X server was lost.");
    if (!stopReason && SteadyClock::now() >= nextMonitorCheck)
        checkMonitor();
    if (stopReason)
        return stopBySelf(*stopReason);
    if (filter.kind == ContentFilter::Kind::application && SteadyClock::now() >= nextWindowList) {
        grabber->refreshApplicationWindows();
        nextWindowList = SteadyClock::now() + windowListInterval;
    }
    if (configuration.showsCursor)
        followPointer();
    if (!damage)
        changed = true;
    const bool delivered = changed && deliverFrame(slot);
    if (!running)
        return;
    nextTick = slot + frameInterval();
    const bool looksLater = !delivered && moving;
    const bool wasMoving = std::exchange(moving, delivered);
    if (!delivered && !wasMoving && waitForEvents())
        return;
    scheduleTick();
    if (!looksLater)
        return;
    const auto look = nextTick - frameInterval() / 2;
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(look - SteadyClock::now());
    queue.asyncAfter(std::max(delay, std::chrono::milliseconds(0)),
                     [weak = weak_from_this(), slot] {
                         if (auto state = weak.lock(); state && state->running)
                             state->lateLook(slot);
                     });
}

// A still picture costs no ticks: once a tick finds nothing new, the stream
// waits until the server sends an event (damage, pointer motion, a cursor,
// window or monitor change) or the next periodic look is due, without asking
// the server anything. False when it cannot wait that way and ticks on.
bool ScreenStream::State::waitForEvents()
{
    if (!damage || !watch || (configuration.showsCursor && inputOpcode <= 0))
        return false;
    // Whatever the last frame's requests brought along is read first: the
    // socket only tells about what comes after.
    readEvents();
    if (changed || stopReason || connection->isBroken())
        return false;
    auto deadline = nextMonitorCheck;
    if (configuration.showsCursor)
        deadline = std::min(deadline, nextPointerCheck);
    if (filter.kind == ContentFilter::Kind::application)
        deadline = std::min(deadline, nextWindowList);
    deadline = std::max(deadline, nextTick);
    XFlush(connection->display());
    waiting = true;
    const quint64 generation = ++waitGeneration;
    watch->watch(connection->fileDescriptor(), deadline,
                 [&queue = queue, weak = weak_from_this(), generation] {
                     queue.async([weak, generation] {
                         if (auto state = weak.lock())
                             state->wake(generation);
                     });
                 });
    return true;
}

void ScreenStream::State::wake(quint64 generation)
{
    if (!running || !waiting || generation != waitGeneration)
        return;
    waiting = false;
    tick();
}

void ScreenStream::State::readEvents()
{
    connection->drainEvents([this](XEvent &event) { handleEvent(event); });
}

void ScreenStream::State::handleEvent(XEvent &event)
{
    if (event.type == GenericEvent && inputOpcode > 0 && event.xcookie.extension == inputOpcode) {
        // Only raw motion is selected; its details do not matter.
        pointerMoved = true;
        return;
    }
    if (connection->hasDamage() && event.type == connection->damageEventBase() + XDamageNotify) {
        changed = damaged = true;
        return;
    }
    if (connection->hasRandr() &&
        event.type == connection->randrEventBase() + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&event);
        nextMonitorCheck = SteadyClock::now();
        return;
    }
    if (connection->hasXFixes() &&
        event.type == connection->xfixesEventBase() + XFixesCursorNotify) {
        cursorStale = true;
        changed = changed || configuration.showsCursor;
        return;
    }
    const bool aboutRecordedWindow =
        filter.kind == ContentFilter::Kind::window && event.xany.window == Window(filter.windowId);
    if (!aboutRecordedWindow)
        return;
    if (event.type == DestroyNotify)
        stopReason = QStringLiteral("The recorded window was closed.");
    else if (event.type == ConfigureNotify || event.type == MapNotify)
        changed = everything = true;
}

void ScreenStream::State::checkMonitor()
{
    nextMonitorCheck = SteadyClock::now() + monitorCheckInterval;
    if (filter.kind == ContentFilter::Kind::window)
        return;
    for (const ScreenDisplay &display : x11::readDisplays(*connection)) {
        if (display.name != filter.displayName)
            continue;
        if (display.frame != grabber->displayFrame()) {
            grabber->setDisplayFrame(display.frame);
            changed = everything = true;
        }
        return;
    }
    if (!connection->isBroken())
        stopReason = QStringLiteral("The recorded display was disconnected.");
}

// Asking the server where the pointer is costs a round trip, which a still
// screen would otherwise pay on every tick: it is asked only after the input
// devices reported motion (or now and then, for warps).
void ScreenStream::State::followPointer()
{
    const auto now = SteadyClock::now();
    if (watchesMotion() && !pointerMoved && now < nextPointerCheck)
        return;
    pointerMoved = false;
    nextPointerCheck = now + pointerCheckInterval;
    readPointer();
}

bool ScreenStream::State::watchesMotion()
{
    if (inputOpcode >= 0)
        return inputOpcode > 0;
    inputOpcode = 0;
    Display *display = connection->display();
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    x11::XErrorTrap trap(*connection);
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2)
        return false;
    unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(display, connection->root(), &mask, 1);
    if (trap.failed())
        return false;
    inputOpcode = opcode;
    return true;
}

void ScreenStream::State::readPointer()
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    const bool onScreen = XQueryPointer(connection->display(), connection->root(), &root, &child,
                                        &rootX, &rootY, &windowX, &windowY, &mask);
    const QPoint position(rootX, rootY);
    if (onScreen != pointerOnScreen || position != pointer)
        changed = true;
    pointer = position;
    pointerOnScreen = onScreen;
}

QList<QRect> ScreenStream::State::readDamage()
{
    QList<QRect> areas;
    if (!damage || !damaged)
        return areas;
    damaged = false;
    Display *display = connection->display();
    XDamageSubtract(display, damage.get(), 0, damagedParts.get());
    int count = 0;
    const x11::XData<XRectangle> parts(XFixesFetchRegion(display, damagedParts.get(), &count));
    // Damage on the root is in root coordinates, on a window in the window's.
    const QPoint offset = filter.kind == ContentFilter::Kind::window
                              ? QPoint(0, 0)
                              : grabber->displayFrame().topLeft();
    for (int i = 0; parts && i < count; ++i) {
        const XRectangle &part = parts.get()[i];
        areas.append(QRect(part.x, part.y, part.width, part.height).translated(-offset));
    }
    return areas;
}

QRect ScreenStream::State::drawCursor()
{
    if (!configuration.showsCursor || !pointerOnScreen || !connection->hasXFixes())
        return {};
    if (cursorStale) {
        if (const x11::XData<XFixesCursorImage> image{
                XFixesGetCursorImage(connection->display())}) {
            cursor = cursorImage(image.get());
            cursorHotSpot = QPoint(image->xhot, image->yhot);
        }
        cursorStale = false;
    }
    if (cursor.isNull())
        return {};
    QImage picture = grabber->writablePicture();
    const QRect area = QRect(pointer - cursorHotSpot - grabber->origin(), cursor.size())
                           .intersected(picture.rect());
    if (area.isEmpty())
        return {};
    QPainter painter(&picture);
    painter.drawImage(pointer - cursorHotSpot - grabber->origin(), cursor);
    return area;
}

bool ScreenStream::State::deliverFrame(SteadyClock::time_point slot)
{
    changed = false;
    QList<QRect> areas = readDamage();
    // The picture under the pointer drawn last time comes back from the server.
    if (!cursorArea.isEmpty())
        areas.append(cursorArea);
    const bool whole = std::exchange(everything, false) || !damage;
    auto grabbed = grabber->grab(areas, whole);
    if (!grabbed || connection->isBroken())
        return false;
    const QRect drawn = drawCursor();
    QRegion area = *grabbed + drawn;
    cursorArea = drawn;
    if (area.isEmpty())
        return false;
    const QImage picture = grabber->picture();
    // A picture with an odd side goes as it is: the encoder cuts the last
    // column or row, which is sharper and cheaper than scaling it.
    const QSize extra = picture.size() - configuration.outputSize;
    if (extra.width() >= 0 && extra.width() <= 1 && extra.height() >= 0 && extra.height() <= 1) {
        if (onFrame)
            onFrame(picture, area, hostSeconds(slot));
        return true;
    }
    QRegion scaledArea;
    const QImage frame =
        scaler.scale(picture, area, configuration.outputSize, configuration.scalesToFit,
                     configuration.background, scaledArea);
    if (frame.isNull() || scaledArea.isEmpty())
        return false;
    if (onFrame)
        onFrame(frame, scaledArea, hostSeconds(slot));
    return true;
}

void ScreenStream::State::stopBySelf(const QString &reason)
{
    tearDown();
    if (onStop)
        onStop(reason);
}

ScreenStream::ScreenStream(SerialQueue &queue, const ContentFilter &filter,
                           const StreamConfiguration &configuration)
    : m_queue(queue), m_state(std::make_shared<State>(queue, filter, configuration))
{}

ScreenStream::~ScreenStream()
{
    stop();
}

void ScreenStream::setFrameHandler(FrameHandler handler)
{
    m_state->onFrame = std::move(handler);
}

void ScreenStream::setStopHandler(StopHandler handler)
{
    m_state->onStop = std::move(handler);
}

void ScreenStream::start()
{
    std::exception_ptr failure;
    m_queue.sync([&] {
        if (m_state->running)
            return;
        try {
            m_state->stopReason.reset();
            m_state->setUp();
            m_state->scheduleTick();
        } catch (...) {
            m_state->tearDown();
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

void ScreenStream::stop()
{
    m_queue.sync([state = m_state] {
        if (state->running)
            state->tearDown();
    });
}

bool ScreenStream::isRunning() const
{
    bool running = false;
    m_queue.sync([&] { running = m_state->running; });
    return running;
}

void ScreenStream::updateConfiguration(const StreamConfiguration &configuration)
{
    auto apply = [weak = std::weak_ptr<State>(m_state), configuration] {
        if (auto state = weak.lock()) {
            state->configuration = configuration;
            state->changed = state->everything = true;
            if (state->running && state->waiting) {
                state->watch->cancel();
                state->waiting = false;
                state->tick();
            }
        }
    };
    if (m_queue.isCurrent())
        apply();
    else
        m_queue.async(apply);
}

QImage ScreenStream::captureStill(const ContentFilter &filter)
{
    const auto connection = x11::XConnection::open();
    x11::XContentGrabber grabber(*connection, filter, StreamConfiguration().background);
    return grabber.still();
}

} // namespace tollix::platform
