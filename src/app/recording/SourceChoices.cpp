#include "app/recording/SourceChoices.h"

#include "capture/CaptureSources.h"

#include <QCollator>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace tollix {

namespace {

QString sizeText(const QRect &frame)
{
    return QString::number(frame.width()) + QStringLiteral("×") + QString::number(frame.height());
}

} // namespace

bool SourceChoices::isBrowserClass(const QString &windowClass)
{
    const QString lower = windowClass.toLower();
    return CaptureSources::chromiumBundleIDs().contains(lower) ||
           lower == QStringLiteral("firefox");
}

QString SourceChoices::shortTitle(const QString &title)
{
    QString text = title;
    for (const QString &separator : {QStringLiteral(" - "), QStringLiteral(" – "),
                                     QStringLiteral(" — "), QStringLiteral(" | ")}) {
        const qsizetype at = text.indexOf(separator);
        if (at >= 0)
            text = text.left(at);
    }
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

SourceChoices::ByKind SourceChoices::fromContent(const AvailableContent &content,
                                                 const QList<BrowserTab> &tabs)
{
    const QString own = AvailableContent::ownBundleIdentifier();

    QList<RecordingSourceOption> windows;
    for (const WindowItem &window : content.windows) {
        if (!isBrowserClass(window.bundleIdentifier) || window.title.isEmpty())
            continue;
        windows.append({QStringLiteral("window:") + window.bundleIdentifier + QStringLiteral(":") +
                            window.title,
                        window.appName + QStringLiteral(" · ") + window.title,
                        shortTitle(window.title)});
    }

    QList<RecordingSourceOption> screens;
    for (const DisplayItem &display : content.displays) {
        QString label = display.name;
        if (content.displayFrames.contains(display.display))
            label += QStringLiteral(" · ") + sizeText(content.displayFrames.value(display.display));
        screens.append({QStringLiteral("display:") + display.display, label, QString()});
    }
    if (screens.isEmpty()) {
        for (const QScreen *screen : QGuiApplication::screens()) {
            if (screen->name().isEmpty())
                continue;
            screens.append({QStringLiteral("display:") + screen->name(),
                            screen->name() + QStringLiteral(" · ") + sizeText(screen->geometry()),
                            QString()});
        }
    }

    QList<AppItem> applications;
    for (const AppItem &app : content.applications) {
        if (app.bundleIdentifier != own)
            applications.append(app);
    }
    QList<AppItem> native;
    for (const AppItem &app : applications) {
        if (!isBrowserClass(app.bundleIdentifier) && app.windowCount >= 1)
            native.append(app);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal-looking names fall back to the exact text, then the class, so
    // the order is strict.
    std::stable_sort(native.begin(), native.end(), [&](const AppItem &a, const AppItem &b) {
        if (const int order = collator.compare(a.name, b.name))
            return order < 0;
        if (a.name != b.name)
            return a.name < b.name;
        return a.bundleIdentifier < b.bundleIdentifier;
    });
    QList<RecordingSourceOption> apps;
    for (const AppItem &app : native)
        apps.append({QStringLiteral("app:") + app.bundleIdentifier, app.name, app.name});

    QString browserName = QStringLiteral("Chrome");
    QString browserID = QStringLiteral("Google-chrome");
    for (const AppItem &app : applications) {
        if (CaptureSources::chromiumBundleIDs().contains(app.bundleIdentifier.toLower())) {
            browserName = app.name;
            browserID = app.bundleIdentifier;
            break;
        }
    }

    ByKind choices;
    choices.insert(RecordingSourceKind::window, windows);
    choices.insert(RecordingSourceKind::screen, screens);
    choices.insert(RecordingSourceKind::app, apps);
    choices.insert(RecordingSourceKind::tab,
                   RecordingSourceOption::fromBrowserTabs(tabs, browserName, browserID));
    return choices;
}

} // namespace tollix
