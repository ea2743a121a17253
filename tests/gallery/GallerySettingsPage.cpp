#include "GallerySettingsPage.h"

#include "GalleryPages.h"
#include "ui/settings/SettingsControls.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace tollix::gallery {

bool saveSettingsPage(QWidget *page, const QString &folder, const QString &name, int width,
                      std::optional<ProjectSection> section)
{
    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    QPalette colors = backdrop.palette();
    colors.setColor(QPalette::Window, SettingsPalette::windowFill());
    backdrop.setPalette(colors);
    auto *layout = new QVBoxLayout(&backdrop);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(16);
    if (section)
        layout->addWidget(new ProjectHeading(*section, &backdrop));
    page->setParent(&backdrop);
    layout->addWidget(page);
    backdrop.setFixedWidth(width);
    // Whole, however tall: the settings window scrolls a long page, and a
    // window's adjustSize would squeeze it to part of the screen.
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalSizeHint().height();
    backdrop.resize(width, std::max(height, layout->totalSizeHint().height()));
    return saveGrab(backdrop, folder, name);
}

bool waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer limit(30'000);
    while (!done()) {
        if (limit.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace tollix::gallery
