#include "platform/screen/ScreenError.h"

#include <QPainter>

#include "platform/screen/XContentGrabber.h"
#include "platform/x11/XWindowReading.h"

#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

namespace tollix::platform::x11 {

struct XContentGrabber::CompositedWindow
{
    Window id = 0;
    OwnedPixmap pixmap;
    QSize size;
    int border = 0;
    // Where the window's client area was on the root at the last read.
    QPoint rootPosition;
    std::unique_ptr<XFrameBuffer> buffer;
    // For the windows of an application source: what changed in the window,
    // and where it was drawn into the picture last (empty when it was not).
    Damage damage = 0;
    QRect drawn;
};

namespace {

std::optional<QRect> monitorFrame(const XConnection &connection, const QString &name)
{
    for (const ScreenDisplay &display : readDisplays(connection)) {
        if (display.name == name)
            return display.frame;
    }
    return std::nullopt;
}

} // namespace

XContentGrabber::XContentGrabber(const XConnection &connection, const ContentFilter &filter,
                                 const QColor &background)
    : m_connection(connection), m_filter(filter), m_background(background)
{
    if (filter.kind != ContentFilter::Kind::display && !connection.hasComposite())
        throw ScreenError(QStringLiteral("The X server has no Composite extension, so Tollix "
                                         "can't record single windows. Record a display instead."));
    if (filter.kind == ContentFilter::Kind::window) {
        auto window = std::make_unique<CompositedWindow>();
        window->id = Window(filter.windowId);
        XErrorTrap trap(connection);
        XCompositeRedirectWindow(connection.display(), window->id, CompositeRedirectAutomatic);
        XSelectInput(connection.display(), window->id, StructureNotifyMask);
        if (trap.failed())
            throw ScreenError(QStringLiteral("The window to record is no longer open."));
        m_windows.push_back(std::move(window));
        return;
    }
    const auto frame = monitorFrame(connection, filter.displayName);
    if (!frame)
        throw ScreenError(
            QStringLiteral("The display %1 is no longer connected.").arg(filter.displayName));
    m_displayFrame = *frame;
    if (filter.kind == ContentFilter::Kind::application)
        refreshApplicationWindows();
}

XContentGrabber::~XContentGrabber()
{
    for (auto &window : m_windows)
        forget(*window);
    m_connection.sync();
}

void XContentGrabber::release(CompositedWindow &window)
{
    window.pixmap.reset();
    window.buffer.reset();
}

void XContentGrabber::forget(CompositedWindow &window)
{
    release(window);
    if (m_connection.isBroken())
        return;
    // The window may be gone already, and its damage object with it.
    XErrorTrap trap(m_connection);
    if (window.damage)
        XDamageDestroy(m_connection.display(), window.damage);
    XCompositeUnredirectWindow(m_connection.display(), window.id, CompositeRedirectAutomatic);
}

std::optional<QRegion> XContentGrabber::grab(const QList<QRect> &areas, bool everything)
{
    switch (m_filter.kind) {
    case ContentFilter::Kind::display:
        return grabDisplay(areas, everything);
    case ContentFilter::Kind::window:
        return grabWindow(areas, everything);
    case ContentFilter::Kind::application:
        return grabApplication(everything);
    }
    return std::nullopt;
}

QImage XContentGrabber::picture() const
{
    switch (m_filter.kind) {
    case ContentFilter::Kind::display:
        return m_rootBuffer ? m_rootBuffer->image() : QImage();
    case ContentFilter::Kind::window:
        return m_windows.front()->buffer ? m_windows.front()->buffer->image() : QImage();
    case ContentFilter::Kind::application:
        return m_canvas ? m_canvas->image() : QImage();
    }
    return {};
}

QImage XContentGrabber::writablePicture()
{
    switch (m_filter.kind) {
    case ContentFilter::Kind::display:
        return m_rootBuffer ? m_rootBuffer->writableView() : QImage();
    case ContentFilter::Kind::window:
        return m_windows.front()->buffer ? m_windows.front()->buffer->writableView() : QImage();
    case ContentFilter::Kind::application:
        return m_canvas ? m_canvas->writableView() : QImage();
    }
    return {};
}

QImage XContentGrabber::still()
{
    if (!grab({}, true))
        return {};
    QImage copy = picture().copy();
    // The server leaves the fourth byte undefined.
    for (int row = 0; row < copy.height(); ++row) {
        auto *line = reinterpret_cast<quint32 *>(copy.scanLine(row));
        for (int column = 0; column < copy.width(); ++column)
            line[column] |= 0xff000000u;
    }
    return copy;
}

std::optional<QRegion> XContentGrabber::grabDisplay(const QList<QRect> &areas, bool everything)
{
    const QRect area = m_displayFrame.intersected(
        QRect(0, 0, DisplayWidth(m_connection.display(), m_connection.screenNumber()),
              DisplayHeight(m_connection.display(), m_connection.screenNumber())));
    if (area.isEmpty())
        return std::nullopt;
    if (!m_rootBuffer || m_rootBuffer->size() != area.size()) {
        const int screen = m_connection.screenNumber();
        m_rootBuffer = std::make_unique<XFrameBuffer>(
            m_connection, DefaultVisual(m_connection.display(), screen),
            DefaultDepth(m_connection.display(), screen), area.size());
        everything = true;
    }
    const QRect whole(QPoint(0, 0), area.size());
    const QList<QRect> wanted = everything ? QList<QRect>{whole} : areas;
    if (!m_rootBuffer->grab(m_connection.root(), area.topLeft(), wanted))
        return std::nullopt;
    m_origin = area.topLeft();
    QRegion changed;
    for (const QRect &rect : wanted)
        changed += rect.intersected(whole);
    return changed;
}

std::optional<std::pair<OwnedPixmap, QSize>> XContentGrabber::namePixmap(Window window, int border)
{
    Display *display = m_connection.display();
    XErrorTrap trap(m_connection);
    OwnedPixmap pixmap(m_connection, XCompositeNameWindowPixmap(display, window));
    // The window may have been resized since its attributes were read: the
    // pixmap's own size is what a grab can read from it.
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int pixmapBorder = 0;
    unsigned int depth = 0;
    const bool measured =
        XGetGeometry(display, pixmap.get(), &root, &x, &y, &width, &height, &pixmapBorder, &depth);
    const QSize size(int(width) - 2 * border, int(height) - 2 * border);
    if (trap.failed() || !measured || size.isEmpty())
        return std::nullopt;
    return std::make_pair(std::move(pixmap), size);
}

std::optional<QRegion> XContentGrabber::readWindow(CompositedWindow &window, QList<QRect> areas,
                                                   bool everything)
{
    XWindowAttributes attributes{};
    {
        XErrorTrap trap(m_connection);
        if (!XGetWindowAttributes(m_connection.display(), window.id, &attributes) || trap.failed())
            return std::nullopt;
    }
    if (attributes.map_state != IsViewable) {
        // The composite pixmap of an unmapped window is stale; name a new
        // one when it comes back.
        release(window);
        return std::nullopt;
    }
    const QSize size(attributes.width, attributes.height);
    if (!window.pixmap || size != window.size || attributes.border_width != window.border) {
        release(window);
        auto pixmap = namePixmap(window.id, attributes.border_width);
        if (!pixmap)
            return std::nullopt;
        window.pixmap = std::move(pixmap->first);
        window.size = pixmap->second;
        window.border = attributes.border_width;
        window.buffer = std::make_unique<XFrameBuffer>(m_connection, attributes.visual,
                                                       attributes.depth, window.size);
        everything = true;
    }
    const QRect whole(QPoint(0, 0), window.size);
    if (everything)
        areas = {whole};
    if (!window.buffer->isValid() ||
        !window.buffer->grab(window.pixmap.get(), QPoint(window.border, window.border), areas)) {
        release(window);
        return std::nullopt;
    }
    if (const auto position = rootPosition(m_connection, window.id))
        window.rootPosition = *position;
    QRegion changed;
    for (const QRect &rect : areas)
        changed += rect.intersected(whole);
    return changed;
}

std::optional<QRegion> XContentGrabber::grabWindow(const QList<QRect> &areas, bool everything)
{
    CompositedWindow &window = *m_windows.front();
    auto changed = readWindow(window, areas, everything);
    if (changed)
        m_origin = window.rootPosition;
    return changed;
}

std::optional<QList<QRect>> XContentGrabber::takeDamage(CompositedWindow &window)
{
    if (!window.damage || !m_connection.hasXFixes())
        return std::nullopt;
    Display *display = m_connection.display();
    XErrorTrap trap(m_connection);
    const XserverRegion parts = XFixesCreateRegion(display, nullptr, 0);
    XDamageSubtract(display, window.damage, 0, parts);
    int count = 0;
    const XData<XRectangle> rectangles(XFixesFetchRegion(display, parts, &count));
    XFixesDestroyRegion(display, parts);
    if (trap.failed() || !rectangles)
        return std::nullopt;
    QList<QRect> areas;
    for (int i = 0; i < count; ++i) {
        const XRectangle &part = rectangles.get()[i];
        areas.append(QRect(part.x, part.y, part.width, part.height));
    }
    return areas;
}

// The picture of an application is drawn from its windows' pictures, each
// kept up to date with its own damage (a window covered by another
// application still changes). Only where a window changed, came, went or
// moved is the picture drawn again, and only that counts as changed.
std::optional<QRegion> XContentGrabber::grabApplication(bool everything)
{
    if (!m_canvas || m_canvas->size() != m_displayFrame.size()) {
        const int screen = m_connection.screenNumber();
        m_canvas = std::make_unique<XFrameBuffer>(
            m_connection, DefaultVisual(m_connection.display(), screen),
            DefaultDepth(m_connection.display(), screen), m_displayFrame.size());
        everything = true;
    }
    QImage canvas = m_canvas->writableView();
    if (canvas.isNull())
        return std::nullopt;
    QRegion changed = std::exchange(m_uncovered, QRegion());
    for (auto &window : m_windows) {
        // Damage is taken before the read: whatever changes after it is
        // reported again.
        const std::optional<QList<QRect>> damage = everything ? std::nullopt : takeDamage(*window);
        const auto read = readWindow(*window, damage.value_or(QList<QRect>()), !damage);
        const QRect drawn =
            read ? QRect(window->rootPosition - m_displayFrame.topLeft(), window->buffer->size())
                 : QRect();
        if (drawn != window->drawn) {
            changed += window->drawn;
            changed += drawn;
            window->drawn = drawn;
        } else if (read) {
            changed += read->translated(drawn.topLeft());
        }
    }
    if (everything)
        changed = canvas.rect();
    changed &= canvas.rect();
    m_origin = m_displayFrame.topLeft();
    if (changed.isEmpty())
        return changed;
    QPainter painter(&canvas);
    painter.setClipRegion(changed);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(canvas.rect(), m_background.rgb());
    for (const auto &window : m_windows) {
        if (!window->drawn.isEmpty())
            painter.drawImage(window->drawn.topLeft(), window->buffer->image());
    }
    return changed;
}

void XContentGrabber::refreshApplicationWindows()
{
    std::vector<std::unique_ptr<CompositedWindow>> fresh;
    for (const ScreenWindow &info : readClientWindows(m_connection)) {
        const bool belongs =
            m_filter.pid > 0 ? info.pid == m_filter.pid : info.className == m_filter.className;
        if (!belongs || !info.isNormal)
            continue;
        auto known = std::find_if(m_windows.begin(), m_windows.end(),
                                  [&](const auto &window) { return window->id == info.id; });
        if (known != m_windows.end()) {
            fresh.push_back(std::move(*known));
            m_windows.erase(known);
            continue;
        }
        auto window = std::make_unique<CompositedWindow>();
        window->id = Window(info.id);
        XCompositeRedirectWindow(m_connection.display(), window->id, CompositeRedirectAutomatic);
        if (m_connection.hasDamage()) {
            XErrorTrap trap(m_connection);
            window->damage =
                XDamageCreate(m_connection.display(), window->id, XDamageReportNonEmpty);
            if (trap.failed())
                window->damage = 0;
        }
        fresh.push_back(std::move(window));
    }
    for (auto &gone : m_windows) {
        m_uncovered += gone->drawn;
        forget(*gone);
    }
    m_windows = std::move(fresh);
}

} // namespace tollix::platform::x11
