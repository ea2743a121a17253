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

// Renders widget, sized as its window sizes it when it shows, into
// <folder>/<name>.png and prints the path.
bool save(QWidget &widget, const QString &folder, const QString &name);

// Renders a floating window as it shows over a desktop painted by
// paintDesktop, 12 around it on every side, into <folder>/<name>.png; with
// shown, only that region of the window (what the display shows of a
// shaped window).
bool saveOverDesktop(QWidget &window, const QString &folder, const QString &name,
                     const std::function<void(QPainter &, const QRect &)> &paintDesktop,
                     const QRegion &shown = QRegion());

// Writes image to <folder>/<name>.png and prints the path.
bool saveImage(const QImage &image, const QString &folder, const QString &name);

// A light backdrop holding a row of widgets, as they stand in a window. The
// caller owns the backdrop; it owns the items.
QWidget *row(const QList<QWidget *> &items);

// One page of the gallery: a function that renders some views into folder.
using PageRenderer = bool (*)(const QString &folder);

// Adds a page. Each gallery source file registers its pages with a static
// Page object, so views add their pictures without touching a shared file.
struct Page
{
    Page(const char *name, PageRenderer render);
};

// Every registered page renders; false when any failed.
bool renderAllPages(const QString &folder);

} // namespace tollix::gallery
