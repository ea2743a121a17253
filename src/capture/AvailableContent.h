#pragma once

#include "model/CaptureSource.h"
#include "platform/screen/ContentFilter.h"
#include "platform/screen/ScreenDisplay.h"
#include "platform/screen/ScreenWindow.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace tollix {

// What can be recorded at one moment: the monitors, the ordinary windows of
// other applications, and the applications that own them, with what the X
// server told about each beyond its record (frames and icons).
struct AvailableContent
{
    // Every monitor, in the server's order.
    QList<DisplayItem> displays;
    // Recordable windows by lower-cased application name, then lower-cased
    // title; front-most first among equals.
    QList<WindowItem> windows;
    // Applications with at least one listed window, by lower-cased name.
    QList<AppItem> applications;
    // Tollix itself, when it shows a window.
    std::optional<AppItem> tollixApplication;

    // Monitor frames by monitor name, window frames and icons by window id,
    // application icons by process id; all in root coordinates as loaded.
    QHash<QString, QRect> displayFrames;
    QHash<quint64, QRect> windowFrames;
    QHash<quint64, QImage> windowIcons;
    QHash<qint32, QImage> applicationIcons;

    // Tollix's own window class, left out of every list.
    static QString ownBundleIdentifier();

    // Reads the content on the thread pool. The future throws
    // platform::ScreenError when the X server cannot be reached.
    static QFuture<AvailableContent> load(const QString &ownBundleID = ownBundleIdentifier());
    // The same, on the calling thread.
    static AvailableContent read(const QString &ownBundleID = ownBundleIdentifier());
    // The lists made from what the server reported, windows front-most
    // first; icons are not filled in.
    static AvailableContent build(const QList<platform::ScreenDisplay> &displays,
                                  const QList<platform::ScreenWindow> &windowsFrontFirst,
                                  const QString &ownBundleID);

    // The source whose key equals key exactly: displays first, then
    // windows, then applications, each in list order.
    std::optional<CaptureSource> source(const QString &key) const;
    // The text that names a source for the user.
    QString label(const CaptureSource &source) const;
    // What a stream records for the source. An application is recorded on
    // the monitor where most of its windows' area lies. Throws
    // RecorderError::noDisplays when there is no monitor.
    platform::ContentFilter contentFilter(const CaptureSource &source) const;

    // Where the source is now, in root coordinates, asked of the X server
    // afresh: the monitor, the window (its frame as loaded once it is gone),
    // or, for an application, the monitor showing its front-most window.
    QRect frameRect(const CaptureSource &source) const;
    // The recorded window's title now: for a window its current title, else
    // the title it was listed with; for an application the title of its
    // front-most window. None for displays and when no title is known.
    static std::optional<QString> currentWindowTitle(const CaptureSource &source);

    // The index of the display with the largest total intersection with
    // frames; the first display on ties and without frames. -1 without
    // displays.
    static int displayWithLargestOverlap(const QList<QRect> &frames, const QList<QRect> &displays);
    // The frame of the monitor that contains the centre of the application's
    // front-most ordinary window (minimum edges inside, maximum edges
    // outside); the main monitor's frame when there is none.
    static QRect applicationFrame(const QList<platform::ScreenWindow> &windowsBottomFirst,
                                  const QList<platform::ScreenDisplay> &displays,
                                  const AppItem &application);
};

} // namespace tollix
