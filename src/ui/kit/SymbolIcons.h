#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace tollix::SymbolIcons {

// The symbol at size points in color, from Tollix's own drawings; a disc
// with an exclamation mark for a name no drawing knows.
QPixmap pixmap(const QString &symbol, const QColor &color, int size, qreal devicePixelRatio = 1);

} // namespace tollix::SymbolIcons
