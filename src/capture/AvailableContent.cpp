#include "capture/AvailableContent.h"

#include "capture/CaptureSources.h"
#include "capture/RecorderError.h"
#include "platform/screen/ScreenError.h"
#include "platform/screen/WindowServer.h"

#include <QtConcurrent>

#include <algorithm>
#include <memory>

namespace tollix {

namespace {

using platform::ScreenDisplay;
using platform::ScreenWindow;

constexpr int minimumWindowSide = 50;
constexpr int iconSize = 64;

// One connection per thread, kept for the live questions (frame and title)
// that a recording asks twice a second; opened again after it broke.
platform::WindowServer *liveServer()
{
    thread_local std::unique_ptr<platform::WindowServer> server;
    if (server && !server->isConnected())
        server.reset();
    if (!server) {
        try {
            server = std::make_unique<platform::WindowServer>();
        } catch (const platform::ScreenError &) {
            return nullptr;
        }
    }
    return server.get();
}

bool belongsTo(const ScreenWindow &window, const AppItem &application)
{
    if (application.pid > 0)
        return window.pid == application.pid;
    return window.className == application.bundleIdentifier;
}

bool belongsTo(const WindowItem &window, const AppItem &application)
{
    if (application.pid > 0)
        return window.pid == application.pid;
    return window.bundleIdentifier == application.bundleIdentifier;
}

bool isRecordable(const ScreenWindow &window)
{
    return window.isNormal && !window.className.isEmpty() &&
           window.frame.width() >= minimumWindowSide && window.frame.height() >= minimumWindowSide;
}

// Windows that name no process are counted per class instead.
QString processKey(const ScreenWindow &window)
{
    return window.pid > 0 ? QString::number(window.pid) : QLatin1Char('#') + window.className;
}

std::optional<ScreenWindow> frontMostWindow(const QList<ScreenWindow> &windowsBottomFirst,
                                            const AppItem &application)
{
    for (auto it = windowsBottomFirst.crbegin(); it != windowsBottomFirst.crend(); ++it) {
        if (it->isNormal && belongsTo(*it, application))
            return *it;
    }
    return std::nullopt;
}

bool containsPoint(const QRect &rect, double x, double y)
{
    return x >= rect.x() && y >= rect.y() && x < rect.x() + rect.width() &&
           y < rect.y() + rect.height();
}

QRect mainFrame(const QList<ScreenDisplay> &displays)
{
    for (const ScreenDisplay &display : displays) {
        if (display.isMain)
            return display.frame;
    }
    return displays.isEmpty() ? QRect() : displays.first().frame;
}

} // namespace

QString AvailableContent::ownBundleIdentifier()
{
    return QStringLiteral("tollix");
}

QFuture<AvailableContent> AvailableContent::load(const QString &ownBundleID)
{
    return QtConcurrent::run([ownBundleID] { return read(ownBundleID); });
}

AvailableContent AvailableContent::read(const QString &ownBundleID)
{
    const platform::WindowServer server;
    QList<ScreenWindow> windows = server.windows();
    std::reverse(windows.begin(), windows.end());
    AvailableContent content = build(server.displays(), windows, ownBundleID);
    for (const WindowItem &window : std::as_const(content.windows)) {
        const QImage icon = server.icon(window.window, iconSize);
        if (icon.isNull())
            continue;
        content.windowIcons.insert(window.window, icon);
        if (!content.applicationIcons.contains(window.pid))
            content.applicationIcons.insert(window.pid, icon);
    }
    return content;
}

AvailableContent AvailableContent::build(const QList<ScreenDisplay> &displays,
                                         const QList<ScreenWindow> &windowsFrontFirst,
                                         const QString &ownBundleID)
{
    AvailableContent content;
    for (qsizetype i = 0; i < displays.size(); ++i) {
        DisplayItem item;
        item.display = displays[i].name;
        item.name =
            displays[i].name.isEmpty() ? QStringLiteral("Display %1").arg(i + 1) : displays[i].name;
        item.isMain = displays[i].isMain;
        content.displays.append(item);
        content.displayFrames.insert(item.display, displays[i].frame);
    }

    QHash<QString, int> windowsPerProcess;
    QList<QString> applicationOrder;
    QHash<QString, AppItem> applicationsByProcess;
    for (const ScreenWindow &window : windowsFrontFirst) {
        if (!isRecordable(window))
            continue;
        const QString process = processKey(window);
        if (!applicationsByProcess.contains(process)) {
            applicationOrder.append(process);
            applicationsByProcess.insert(
                process, AppItem{window.className, window.className, window.pid, 0});
        }
        if (!ownBundleID.isEmpty() && window.className == ownBundleID) {
            content.tollixApplication = applicationsByProcess.value(process);
            continue;
        }
        windowsPerProcess[process] += 1;
        content.windows.append(
            WindowItem{window.id, window.title, window.className, window.className, window.pid});
        content.windowFrames.insert(window.id, window.frame);
    }
    std::stable_sort(content.windows.begin(), content.windows.end(),
                     [](const WindowItem &a, const WindowItem &b) {
                         const QString nameA = a.appName.toLower();
                         const QString nameB = b.appName.toLower();
                         if (nameA != nameB)
                             return nameA < nameB;
                         return a.title.toLower() < b.title.toLower();
                     });

    for (const QString &process : std::as_const(applicationOrder)) {
        AppItem application = applicationsByProcess.value(process);
        if (!ownBundleID.isEmpty() && application.bundleIdentifier == ownBundleID)
            continue;
        application.windowCount = windowsPerProcess.value(process);
        if (application.windowCount > 0)
            content.applications.append(application);
    }
    std::stable_sort(
        content.applications.begin(), content.applications.end(),
        [](const AppItem &a, const AppItem &b) { return a.name.toLower() < b.name.toLower(); });
    return content;
}

std::optional<CaptureSource> AvailableContent::source(const QString &key) const
{
    QList<CaptureSource> candidates;
    for (const DisplayItem &display : displays)
        candidates.append(CaptureSource{display});
    for (const WindowItem &window : windows)
        candidates.append(CaptureSource{window});
    for (const AppItem &application : applications)
        candidates.append(CaptureSource{application});
    for (const CaptureSource &candidate : std::as_const(candidates)) {
        if (CaptureSources::key(candidate) == key)
            return candidate;
    }
    return std::nullopt;
}

QString AvailableContent::label(const CaptureSource &source) const
{
    if (const auto *display = std::get_if<DisplayItem>(&source.item)) {
        const QRect frame = displayFrames.value(display->display);
        return QStringLiteral("Display %1 (%2×%3)")
            .arg(display->name)
            .arg(frame.width())
            .arg(frame.height());
    }
    if (const auto *window = std::get_if<WindowItem>(&source.item)) {
        const QString title =
            window->title.isEmpty() ? QStringLiteral("(untitled window)") : window->title;
        return QStringLiteral("Window “%1” of %2").arg(title, window->appName);
    }
    const auto &application = std::get<AppItem>(source.item);
    return QStringLiteral("App %1 (%2)").arg(application.name, application.bundleIdentifier);
}

platform::ContentFilter AvailableContent::contentFilter(const CaptureSource &source) const
{
    platform::ContentFilter filter;
    if (const auto *display = std::get_if<DisplayItem>(&source.item)) {
        filter.kind = platform::ContentFilter::Kind::display;
        filter.displayName = display->display;
        filter.contentRect = displayFrames.value(display->display);
        return filter;
    }
    if (const auto *window = std::get_if<WindowItem>(&source.item)) {
        filter.kind = platform::ContentFilter::Kind::window;
        filter.windowId = window->window;
        filter.contentRect = frameRect(source);
        return filter;
    }
    const auto &application = std::get<AppItem>(source.item);
    if (displays.isEmpty())
        throw RecorderError::noDisplays();
    QList<QRect> frames;
    for (const WindowItem &window : windows) {
        if (belongsTo(window, application))
            frames.append(windowFrames.value(window.window));
    }
    QList<QRect> displayRects;
    for (const DisplayItem &display : displays)
        displayRects.append(displayFrames.value(display.display));
    const DisplayItem &chosen = displays[displayWithLargestOverlap(frames, displayRects)];
    filter.kind = platform::ContentFilter::Kind::application;
    filter.displayName = chosen.display;
    filter.pid = application.pid;
    filter.className = application.bundleIdentifier;
    filter.contentRect = displayFrames.value(chosen.display);
    return filter;
}

int AvailableContent::displayWithLargestOverlap(const QList<QRect> &frames,
                                                const QList<QRect> &displays)
{
    if (displays.isEmpty())
        return -1;
    int best = 0;
    qint64 bestArea = -1;
    for (qsizetype i = 0; i < displays.size(); ++i) {
        qint64 area = 0;
        for (const QRect &frame : frames) {
            const QRect overlap = displays[i].intersected(frame);
            if (!overlap.isEmpty())
                area += qint64(overlap.width()) * overlap.height();
        }
        if (area > bestArea) {
            best = int(i);
            bestArea = area;
        }
    }
    return best;
}

QRect AvailableContent::frameRect(const CaptureSource &source) const
{
    platform::WindowServer *server = liveServer();
    if (const auto *display = std::get_if<DisplayItem>(&source.item)) {
        if (server) {
            for (const ScreenDisplay &live : server->displays()) {
                if (live.name == display->display)
                    return live.frame;
            }
        }
        return displayFrames.value(display->display);
    }
    if (const auto *window = std::get_if<WindowItem>(&source.item)) {
        if (server) {
            if (const auto live = server->window(window->window))
                return live->frame;
        }
        return windowFrames.value(window->window);
    }
    if (!server) {
        for (const DisplayItem &display : displays) {
            if (display.isMain)
                return displayFrames.value(display.display);
        }
        return {};
    }
    return applicationFrame(server->windows(), server->displays(), std::get<AppItem>(source.item));
}

QRect AvailableContent::applicationFrame(const QList<ScreenWindow> &windowsBottomFirst,
                                         const QList<ScreenDisplay> &displays,
                                         const AppItem &application)
{
    const auto window = frontMostWindow(windowsBottomFirst, application);
    if (window) {
        const double centreX = window->frame.x() + window->frame.width() / 2.0;
        const double centreY = window->frame.y() + window->frame.height() / 2.0;
        for (const ScreenDisplay &display : displays) {
            if (containsPoint(display.frame, centreX, centreY))
                return display.frame;
        }
    }
    return mainFrame(displays);
}

std::optional<QString> AvailableContent::currentWindowTitle(const CaptureSource &source)
{
    if (source.kind() == CaptureSource::Kind::display)
        return std::nullopt;
    platform::WindowServer *server = liveServer();
    if (const auto *window = std::get_if<WindowItem>(&source.item)) {
        if (server) {
            if (const auto live = server->window(window->window); live && !live->title.isEmpty())
                return live->title;
        }
        if (!window->title.isEmpty())
            return window->title;
        return std::nullopt;
    }
    if (!server)
        return std::nullopt;
    const auto front = frontMostWindow(server->windows(), std::get<AppItem>(source.item));
    if (front && !front->title.isEmpty())
        return front->title;
    return std::nullopt;
}

} // namespace tollix
