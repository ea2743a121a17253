// The small pieces of the capture lists: the status icons and the
// thumbnail's placeholders.

#include "GalleryPages.h"
#include "ui/bugs/StatusIcon.h"
#include "ui/bugs/ThumbnailView.h"
#include "ui/kit/SymbolDrawings.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <QWidget>

#include <cstdio>
#include <memory>

using namespace tollix;

namespace {

bool renderStatusIcons(const QString &folder)
{
    QList<QWidget *> icons;
    for (const BugStatus &status :
         {BugStatus::saving(), BugStatus::queued(), BugStatus::savedForLater(),
          BugStatus::waitingForProvider(), BugStatus::analyzing(), BugStatus::analyzed(),
          BugStatus::failed(QStringLiteral("The agent stopped"))}) {
        auto *icon = new StatusIcon(status);
        icon->setFixedSize(16, 16);
        icons.append(icon);
    }
    std::unique_ptr<QWidget> strip(gallery::row(icons));
    bool ok = gallery::save(*strip, folder, QStringLiteral("bug-status-icons"));

    QList<QWidget *> thumbnails;
    for (const BugStatus &status : {BugStatus::saving(), BugStatus::analyzed()}) {
        auto *thumbnail = new ThumbnailView;
        thumbnail->setStatus(status);
        thumbnail->setFixedSize(64, 40);
        thumbnails.append(thumbnail);
    }
    std::unique_ptr<QWidget> placeholders(gallery::row(thumbnails));
    ok &= gallery::save(*placeholders, folder, QStringLiteral("thumbnail-placeholders"));
    return ok;
}

// Every symbol the kit draws itself, for a display without an icon theme.
bool renderDrawnSymbols(const QString &folder)
{
    const QStringList names = SymbolDrawings::names();
    const int cell = 40;
    QImage sheet(QSize(cell * 8, cell * int((names.size() + 7) / 8)),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QRectF place(int(i % 8) * cell + 8, int(i / 8) * cell + 8, 24, 24);
        SymbolDrawings::draw(painter, names[i], place, QColor(0x3C, 0x3C, 0x43));
    }
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("drawn-symbols.png"));
    std::printf("%s\n", qPrintable(path));
    return sheet.save(path);
}

const gallery::Page statusIconsPage("bug list pieces", renderStatusIcons);
const gallery::Page drawnSymbolsPage("drawn symbols", renderDrawnSymbols);

} // namespace
