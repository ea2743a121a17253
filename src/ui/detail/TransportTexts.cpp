#include "ui/detail/TransportTexts.h"

#include "model/TimeFormat.h"

namespace tollix::TransportTexts {

QString timeLabel(double currentTime, double duration, bool precise)
{
    const QString now =
        precise ? TimeFormat::durationTenths(currentTime) : TimeFormat::duration(currentTime);
    return now + QStringLiteral(" / ") + TimeFormat::duration(duration);
}

QString playPauseSymbol(bool playing)
{
    return playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

QString cinemaSymbol(bool cinemaMode)
{
    return cinemaMode ? QStringLiteral("rectangle.center.inset.filled")
                      : QStringLiteral("rectangle.expand.vertical");
}

QString cinemaHelp(bool cinemaMode)
{
    return cinemaMode ? QStringLiteral("Exit cinema mode (Ctrl+Shift+F or double-click the video)")
                      : QStringLiteral(
                            "Cinema mode – video only (Ctrl+Shift+F or double-click the video)");
}

QString fullScreenSymbol(bool fullScreen)
{
    return fullScreen ? QStringLiteral("arrow.down.forward.and.arrow.up.backward")
                      : QStringLiteral("arrow.up.backward.and.arrow.down.forward");
}

QString fullScreenHelp(bool fullScreen)
{
    return fullScreen ? QStringLiteral("Exit full screen and return to the normal layout")
                      : QStringLiteral("Full screen (cinema mode + full screen)");
}

} // namespace tollix::TransportTexts
