#include <QStringList>

#include <algorithm>

#include "platform/x11/XWindowReading.h"
#include "platform/x11/XlibHandles.h"

#include <X11/extensions/Xrandr.h>

namespace tollix::platform::x11 {

namespace {

bool hasAtom(const std::vector<unsigned long> &atoms, Atom wanted)
{
    return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
}

// Normal windows and dialogs are what a user thinks of as an application's
// windows; every other declared type is desktop furniture.
bool isApplicationWindowType(const XConnection &connection, Window window)
{
    const auto types = connection.property(window, connection.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM);
    if (!types || types->count == 0)
        return true;
    const auto atoms = types->longs();
    return hasAtom(atoms, connection.atom("_NET_WM_WINDOW_TYPE_NORMAL")) ||
           hasAtom(atoms, connection.atom("_NET_WM_WINDOW_TYPE_DIALOG"));
}

bool isMinimised(const XConnection &connection, Window window)
{
    const auto state = connection.property(window, connection.atom("_NET_WM_STATE"), XA_ATOM);
    return state && hasAtom(state->longs(), connection.atom("_NET_WM_STATE_HIDDEN"));
}

QString windowTitle(const XConnection &connection, Window window)
{
    const QString title = connection.textProperty(window, "_NET_WM_NAME");
    return title.isEmpty() ? connection.textProperty(window, "WM_NAME") : title;
}

void readClass(const XConnection &connection, Window window, ScreenWindow &info)
{
    const auto value = connection.property(window, XA_WM_CLASS, XA_STRING);
    if (!value || value->format != 8)
        return;
    const QList<QByteArray> parts = value->data.split('\0');
    info.instanceName = parts.value(0).isEmpty() ? QString() : QString::fromLatin1(parts.value(0));
    info.className = parts.value(1).isEmpty() ? QString() : QString::fromLatin1(parts.value(1));
}

QList<Window> mappedTopLevelsWithClass(const XConnection &connection)
{
    Window rootReturn = 0;
    Window parent = 0;
    Window *list = nullptr;
    unsigned int count = 0;
    QList<Window> result;
    const bool listed =
        XQueryTree(connection.display(), connection.root(), &rootReturn, &parent, &list, &count);
    const XData<Window> children(list);
    if (!listed)
        return result;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(connection.display(), children.get()[i], &attributes))
            continue;
        if (attributes.map_state != IsViewable || attributes.override_redirect ||
            attributes.c_class != InputOutput)
            continue;
        if (connection.property(children.get()[i], XA_WM_CLASS, XA_STRING, 1))
            result.append(children.get()[i]);
    }
    return result;
}

} // namespace

QList<ScreenDisplay> readDisplays(const XConnection &connection)
{
    QList<ScreenDisplay> displays;
    if (connection.hasRandr()) {
        int count = 0;
        const Monitors monitors(
            XRRGetMonitors(connection.display(), connection.root(), True, &count));
        for (int i = 0; monitors && i < count; ++i) {
            const XRRMonitorInfo &monitor = monitors.get()[i];
            const XData<char> name(XGetAtomName(connection.display(), monitor.name));
            ScreenDisplay display;
            display.name = name ? QString::fromUtf8(name.get()) : QString();
            display.frame = QRect(monitor.x, monitor.y, monitor.width, monitor.height);
            display.isMain = monitor.primary;
            displays.append(display);
        }
    }
    if (displays.isEmpty()) {
        ScreenDisplay whole;
        whole.name = QStringLiteral("screen");
        whole.frame = QRect(0, 0, DisplayWidth(connection.display(), connection.screenNumber()),
                            DisplayHeight(connection.display(), connection.screenNumber()));
        displays.append(whole);
    }
    const bool anyMain =
        std::any_of(displays.begin(), displays.end(), [](const auto &d) { return d.isMain; });
    if (!anyMain)
        displays.first().isMain = true;
    return displays;
}

QList<Window> clientWindowIds(const XConnection &connection)
{
    for (const char *listName : {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"}) {
        const auto list =
            connection.property(connection.root(), connection.atom(listName), XA_WINDOW);
        if (list && list->format == 32) {
            QList<Window> ids;
            for (unsigned long id : list->longs())
                ids.append(id);
            return ids;
        }
    }
    return mappedTopLevelsWithClass(connection);
}

QList<ScreenWindow> readClientWindows(const XConnection &connection)
{
    QList<ScreenWindow> windows;
    for (Window id : clientWindowIds(connection)) {
        if (auto window = readWindow(connection, id))
            windows.append(*window);
    }
    return windows;
}

std::optional<QPoint> rootPosition(const XConnection &connection, Window window)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(connection.display(), window, connection.root(), 0, 0, &x, &y,
                               &child))
        return std::nullopt;
    return QPoint(x, y);
}

std::optional<ScreenWindow> readWindow(const XConnection &connection, Window window)
{
    XErrorTrap trap(connection);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(connection.display(), window, &attributes))
        return std::nullopt;
    const auto position = rootPosition(connection, window);
    if (!position)
        return std::nullopt;
    ScreenWindow info;
    info.id = window;
    info.frame = QRect(*position, QSize(attributes.width, attributes.height));
    info.title = windowTitle(connection, window);
    readClass(connection, window, info);
    info.pid = qint32(connection.cardinalProperty(window, "_NET_WM_PID", XA_CARDINAL).value_or(0));
    info.isNormal = attributes.map_state == IsViewable && !attributes.override_redirect &&
                    !isMinimised(connection, window) && isApplicationWindowType(connection, window);
    if (trap.failed())
        return std::nullopt;
    return info;
}

QImage readIcon(const XConnection &connection, Window window, int size)
{
    const auto value =
        connection.property(window, connection.atom("_NET_WM_ICON"), XA_CARDINAL, 1 << 22);
    if (!value || value->format != 32)
        return {};
    // The property holds several images, each as width, height, then
    // width × height ARGB pixels.
    const auto items = value->longs();
    QImage best;
    size_t offset = 0;
    while (offset + 2 <= items.size()) {
        const auto width = items[offset];
        const auto height = items[offset + 1];
        offset += 2;
        if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
            offset + width * height > items.size())
            break;
        const bool better = best.isNull() ||
                            (best.width() < size ? int(width) > best.width()
                                                 : int(width) >= size && int(width) < best.width());
        if (better) {
            QImage image(int(width), int(height), QImage::Format_ARGB32);
            for (unsigned long row = 0; row < height; ++row) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(row)));
                for (unsigned long column = 0; column < width; ++column)
                    line[column] = QRgb(items[offset + row * width + column] & 0xffffffffUL);
            }
            best = image;
        }
        offset += width * height;
    }
    return best;
}

} // namespace tollix::platform::x11
