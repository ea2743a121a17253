#include "ui/kit/DogfoodMode.h"

#include "ui/kit/DogfoodOuterAppearance.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace tollix::DogfoodMode {

namespace {

const QString outerWord = QStringLiteral("OUTER");

// Marks a window again whenever it could have lost the mark: when it shows,
// when its title changes and when it becomes active.
class TitleMarker final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WindowTitleChange:
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && isOuter()) {
                auto *widget = static_cast<QWidget *>(watched);
                if (widget->isWindow())
                    markTitle(widget);
            }
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<TitleMarker> installedMarker;

// The floating panels that wear the marking without the strip.
constexpr const char *panelClasses[] = {
    "tollix::CaptureBarWindow", "tollix::BarTooltipWindow", "tollix::AudioSourceMenu",
    "tollix::LatestPanelView",  "tollix::SavedCaptureView",
};
const QString toastPanelName = QStringLiteral("toastPanel");
constexpr const char *markedProperty = "tollixOuterMarked";

// Gives a window its appearance as it first shows.
class AppearanceMarker final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType() || !isOuter())
            return false;
        markAppearance(static_cast<QWidget *>(watched));
        return false;
    }

public:
    static void markAppearance(QWidget *window)
    {
        if (!window->isWindow() || window->property(markedProperty).toBool())
            return;
        if (const std::optional<bool> badge = appearanceBadge(window)) {
            window->setProperty(markedProperty, true);
            DogfoodOuterAppearance::apply(window, *badge);
        }
    }
};

QPointer<AppearanceMarker> installedAppearance;

bool isOuterRole(const QString &value)
{
    return value.trimmed().compare(QStringLiteral("outer"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool isOuter(const QProcessEnvironment &environment)
{
    return isOuterRole(environment.value(QString::fromLatin1(roleVariable)));
}

bool isOuter()
{
    return isOuterRole(qEnvironmentVariable(roleVariable));
}

void markWindowTitles()
{
    if (!isOuter() || installedMarker || !qApp)
        return;
    for (QWidget *window : QApplication::topLevelWidgets())
        markTitle(window);
    // Lives with the application, so it goes when the application goes.
    installedMarker = new TitleMarker(qApp);
    qApp->installEventFilter(installedMarker);
}

bool isMarkingTitles()
{
    return installedMarker != nullptr;
}

void markWindowAppearances()
{
    if (!isOuter() || installedAppearance || !qApp)
        return;
    installedAppearance = new AppearanceMarker(qApp);
    qApp->installEventFilter(installedAppearance);
    // Windows already on screen get theirs now.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            AppearanceMarker::markAppearance(window);
    }
}

bool isMarkingAppearances()
{
    return installedAppearance != nullptr;
}

std::optional<bool> appearanceBadge(const QWidget *window)
{
    if (!window || !window->isWindow())
        return std::nullopt;
    if (window->property(panelHostProperty).toBool() || window->objectName() == toastPanelName)
        return false;
    for (const char *name : panelClasses) {
        if (window->inherits(name))
            return false;
    }
    const Qt::WindowType type = window->windowType();
    if ((type == Qt::Window || type == Qt::Dialog) && hasTitleBar(window))
        return true;
    return std::nullopt;
}

QString markedTitle(const QString &title)
{
    if (title.contains(outerWord))
        return title;
    if (title.isEmpty())
        return outerWord;
    return title + QStringLiteral(" — ") + outerWord;
}

bool hasTitleBar(const QWidget *window)
{
    if (!window || !window->isWindow())
        return false;
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

void markTitle(QWidget *window)
{
    if (!hasTitleBar(window))
        return;
    const QString title = window->windowTitle();
    const QString marked = markedTitle(title);
    if (marked != title)
        window->setWindowTitle(marked);
}

} // namespace tollix::DogfoodMode
