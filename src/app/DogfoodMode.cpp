#include "app/DogfoodMode.h"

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
