#include "capture/CaptureSources.h"

namespace tollix {

QString CaptureSources::key(const CaptureSource &source)
{
    if (const auto *display = std::get_if<DisplayItem>(&source.item))
        return QStringLiteral("display:") + display->display;
    if (const auto *window = std::get_if<WindowItem>(&source.item))
        return QStringLiteral("window:") + window->bundleIdentifier + QLatin1Char(':') +
               window->title;
    return QStringLiteral("app:") + std::get<AppItem>(source.item).bundleIdentifier;
}

std::optional<QString> CaptureSources::bundleIdentifier(const CaptureSource &source)
{
    if (const auto *window = std::get_if<WindowItem>(&source.item))
        return window->bundleIdentifier;
    if (const auto *app = std::get_if<AppItem>(&source.item))
        return app->bundleIdentifier;
    return std::nullopt;
}

const QSet<QString> &CaptureSources::chromiumBundleIDs()
{
    // The WM_CLASS classes of Chrome (stable, beta, dev), Brave, Edge,
    // Vivaldi and Chromium, lower-cased.
    static const QSet<QString> identifiers = {
        QStringLiteral("google-chrome"),
        QStringLiteral("google-chrome-beta"),
        QStringLiteral("google-chrome-unstable"),
        QStringLiteral("brave-browser"),
        QStringLiteral("microsoft-edge"),
        QStringLiteral("vivaldi-stable"),
        QStringLiteral("chromium"),
        QStringLiteral("chromium-browser"),
    };
    return identifiers;
}

} // namespace tollix
