#pragma once

#include "capture/AvailableContent.h"
#include "model/NewProjectChoices.h"

#include <QList>
#include <QMap>
#include <QString>

namespace tollix {

// What a new project can record, by kind, made from what the display lists:
// browser windows, displays, applications with windows (browsers and Tollix
// left out), and the given tabs of the running Chromium-family browser.
class SourceChoices
{
public:
    using ByKind = QMap<RecordingSourceKind, QList<RecordingSourceOption>>;

    // Content that lists no display takes the screens Qt knows.
    static ByKind fromContent(const AvailableContent &content, const QList<BrowserTab> &tabs);
    // The part of a browser window's title before the first " - ", " – ",
    // " — " or " | ", trimmed of spaces and tabs.
    static QString shortTitle(const QString &title);
    // Whether a window class belongs to a web browser.
    static bool isBrowserClass(const QString &windowClass);
};

} // namespace tollix
