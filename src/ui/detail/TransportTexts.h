#pragma once

#include <QString>

// The texts and symbols of the player's transport controls.
namespace tollix::TransportTexts {

// "01:15.4 / 1:02:05": the playhead (with tenths when precise) and the
// clip's length.
QString timeLabel(double currentTime, double duration, bool precise);
QString playPauseSymbol(bool playing);
QString cinemaSymbol(bool cinemaMode);
QString cinemaHelp(bool cinemaMode);
QString fullScreenSymbol(bool fullScreen);
QString fullScreenHelp(bool fullScreen);

} // namespace tollix::TransportTexts
