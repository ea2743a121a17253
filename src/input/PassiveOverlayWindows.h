#pragma once

#include <QSet>

namespace tollix {

// The window numbers of the drawing overlay's panels while they let clicks
// pass through to the windows below. The overlay replaces the whole set
// whenever it shows its panels or switches mode (empty while it takes
// clicks itself, and once hidden); readers take a copy. Any thread.
QSet<quint32> passiveOverlayWindowNumbers();
void setPassiveOverlayWindowNumbers(const QSet<quint32> &numbers);

} // namespace tollix
