#include "ui/capture/CaptureBarScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace tollix {

QList<CaptureBarPlacement::Screen> captureBarScreens()
{
    QList<CaptureBarPlacement::Screen> screens;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.append({QRectF(primary->geometry()), QRectF(primary->availableGeometry())});
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.append({QRectF(screen->geometry()), QRectF(screen->availableGeometry())});
    }
    return screens;
}

} // namespace tollix
