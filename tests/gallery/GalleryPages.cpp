#include "GalleryPages.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace tollix::gallery {

namespace {

struct Registered
{
    const char *name;
    PageRenderer render;
};

// A function-local list, so pages registered from other files' static
// objects never see it before it exists.
std::vector<Registered> &pages()
{
    static std::vector<Registered> list;
    return list;
}

} // namespace

bool save(QWidget &widget, const QString &folder, const QString &name)
{
    widget.adjustSize();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "gallery: could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool saveOverDesktop(QWidget &window, const QString &folder, const QString &name,
                     const std::function<void(QPainter &, const QRect &)> &paintDesktop,
                     const QRegion &shown)
{
    const QPixmap shot = window.grab();
    QPixmap desktop(shot.size() + QSize(24, 24));
    desktop.setDevicePixelRatio(shot.devicePixelRatio());
    QPainter painter(&desktop);
    paintDesktop(painter, QRect(QPoint(0, 0), shot.size() + QSize(24, 24)));
    painter.translate(12, 12);
    if (!shown.isEmpty())
        painter.setClipRegion(shown);
    painter.drawPixmap(0, 0, shot);
    painter.end();
    return saveImage(desktop.toImage(), folder, name);
}

bool saveImage(const QImage &image, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!image.save(path)) {
        std::fprintf(stderr, "gallery: could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

QWidget *row(const QList<QWidget *> &items)
{
    auto *strip = new QWidget;
    strip->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    for (QWidget *item : items)
        layout->addWidget(item);
    return strip;
}

Page::Page(const char *name, PageRenderer render)
{
    pages().push_back({name, render});
}

bool renderAllPages(const QString &folder)
{
    bool ok = true;
    for (const Registered &page : pages()) {
        if (!page.render(folder)) {
            std::fprintf(stderr, "gallery: page %s failed\n", page.name);
            ok = false;
        }
    }
    return ok;
}

} // namespace tollix::gallery
