// The small pieces of the capture lists: the status icons and the
// thumbnail's placeholders.

#include "GalleryPages.h"
#include "ui/bugs/StatusIcon.h"
#include "ui/bugs/ThumbnailView.h"

#include <QWidget>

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

const gallery::Page statusIconsPage("bug list pieces", renderStatusIcons);

} // namespace
