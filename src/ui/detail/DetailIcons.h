#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The player's symbols: the icon theme's where it has them, else the
// style's media and window icons, else a glyph drawn here, so a bare
// display shows every control recognisably.
namespace tollix::DetailIcons {

QIcon icon(const QString &symbol, const QColor &color, int size = 16);
// Whether the icon theme or the style has a picture for the symbol.
bool hasPicture(const QString &symbol);

} // namespace tollix::DetailIcons
