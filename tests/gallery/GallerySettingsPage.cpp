#include "GallerySettingsPage.h"

#include "GalleryPages.h"
#include "ui/settings/SettingsControls.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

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
    return save(backdrop, folder, name);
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
