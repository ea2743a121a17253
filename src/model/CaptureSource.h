#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>

namespace tollix {

// An XRandR monitor.
struct DisplayItem
{
    // The monitor's name, such as "DP-1".
    QString display;
    QString name;
    bool isMain = false;

    bool operator==(const DisplayItem &) const = default;
};

// A top-level X window.
struct WindowItem
{
    quint64 window = 0;
    QString title;
    QString appName;
    // The WM_CLASS class of the window's client.
    QString bundleIdentifier;
    qint32 pid = 0;

    bool operator==(const WindowItem &) const = default;
};

// A running application with windows on screen.
struct AppItem
{
    QString name;
    // The WM_CLASS class of the application's windows.
    QString bundleIdentifier;
    qint32 pid = 0;
    int windowCount = 0;

    bool operator==(const AppItem &) const = default;
};

// What is being recorded: a display, a window or an application.
struct CaptureSource
{
    enum class Kind { display, window, application };

    std::variant<DisplayItem, WindowItem, AppItem> item;

    bool operator==(const CaptureSource &) const = default;

    Kind kind() const { return static_cast<Kind>(item.index()); }

    // The process that owns a window or application source.
    std::optional<qint32> pid() const
    {
        if (const auto *window = std::get_if<WindowItem>(&item))
            return window->pid;
        if (const auto *app = std::get_if<AppItem>(&item))
            return app->pid;
        return std::nullopt;
    }
};

} // namespace tollix
