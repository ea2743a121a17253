#include "ui/kit/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace tollix::WindowPlacement {

namespace {

// How far point lies outside rect (0 inside), squared.
qint64 distanceSquared(const QRect &rect, QPoint point)
{
    const qint64 dx = point.x() < rect.left()    ? rect.left() - point.x()
                      : point.x() > rect.right() ? point.x() - rect.right()
                                                 : 0;
    const qint64 dy = point.y() < rect.top()      ? rect.top() - point.y()
                      : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                  : 0;
    return dx * dx + dy * dy;
}

// The decorations the window manager gives the application's other shown,
// decorated windows; none when there is no such window.
QMargins decorationsOfOtherWindows(const QWidget *except)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || window == except->windowHandle() ||
            window->flags().testFlag(Qt::FramelessWindowHint) ||
            (window->type() != Qt::Window && window->type() != Qt::Dialog))
            continue;
        const QMargins margins = window->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    return {};
}

} // namespace

std::optional<Screen> screenAt(const QList<Screen> &screens, QPoint point)
{
    std::optional<Screen> nearest;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const Screen &screen : screens) {
        const qint64 distance = distanceSquared(screen.frame, point);
        if (distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::optional<QRect> openingFrame(const QRect &frame, bool placedBefore, QPoint pointer,
                                  const QList<Screen> &screens)
{
    const std::optional<Screen> screen = screenAt(screens, pointer);
    if (!screen)
        return std::nullopt;
    const QRect area = screen->available.isEmpty() ? screen->frame : screen->available;
    if (placedBefore && area.contains(frame))
        return frame;
    QRect opening(QPoint(0, 0), frame.size().boundedTo(area.size()));
    opening.moveCenter(area.center());
    return opening;
}

QList<Screen> currentScreens()
{
    QList<Screen> screens;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.append({primary->geometry(), primary->availableGeometry()});
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return screens;
}

void showOnPointerScreen(QWidget *window)
{
    if (!window->isVisible()) {
        const QRect client = window->geometry();
        const QRect known = window->frameGeometry();
        QMargins decorations(client.left() - known.left(), client.top() - known.top(),
                             known.right() - client.right(), known.bottom() - client.bottom());
        if (decorations.isNull() && !window->windowFlags().testFlag(Qt::FramelessWindowHint))
            decorations = decorationsOfOtherWindows(window);
        const QRect frame = client.marginsAdded(decorations);
        // A window placed before (by us or by the user) may stay where it was.
        if (const auto opening = openingFrame(frame, window->testAttribute(Qt::WA_Moved),
                                              QCursor::pos(), currentScreens())) {
            if (opening->size() != frame.size())
                window->resize(opening->size().shrunkBy(decorations));
            window->move(opening->topLeft());
        }
    }
    // Brought forward means seen: a minimised window comes back too.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace tollix::WindowPlacement
