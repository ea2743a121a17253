#pragma once

#include <QList>
#include <QRegion>
#include <QString>

#include <functional>

class QImage;
class QPainter;
class QRect;
class QWidget;

namespace tollix::gallery {

// Renders widget into <folder>/<name>.png and prints the path. A widget its
// page sized keeps that size; one never sized takes its size hint, as a
// window does when it first shows, and one given only a fixed width takes
// the height its content needs at that width.
bool save(QWidget &widget, const QString &folder, const QString &name);

// Renders a floating window as it shows over a desktop painted by
// paintDesktop, 12 around it on every side, into <folder>/<name>.png; with
// shown, only that region of the window (what the display shows of a
// shaped window).
bool saveOverDesktop(QWidget &window, const QString &folder, const QString &name,
                     const std::function<void(QPainter &, const QRect &)> &paintDesktop,
                     const QRegion &shown = QRegion());

// Renders widget as it stands into <folder>/<name>.png and prints the path.
bool saveGrab(QWidget &widget, const QString &folder, const QString &name);

// Writes image to <folder>/<name>.png and prints the path.
bool saveImage(const QImage &image, const QString &folder, const QString &name);

// A light backdrop holding a row of widgets, as they stand in a window. The
// caller owns the backdrop; it owns the items.
QWidget *row(const QList<QWidget *> &items);

// One page of the gallery: a function that renders some views into folder.
using PageRenderer = bool (*)(const QString &folder);

// The desktop themes a page renders under. Floating windows and the tray's
// menu sit on the user's desktop, so they are checked under a dark theme as
// well; their pictures there are named dark-<name>.
enum class Themes { light, lightAndDark };

// Adds a page. Each gallery source file registers its pages with a static
// Page object, so views add their pictures without touching a shared file.
struct Page
{
    Page(const char *name, PageRenderer render, Themes themes = Themes::light);
};

// Every registered page renders under the light desktop theme, then the
// pages that ask for it under a dark one; false when any failed.
bool renderAllPages(const QString &folder);

} // namespace tollix::gallery
