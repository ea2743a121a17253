#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The player's and the event list's symbols, from the kit's drawings.
namespace tollix::DetailIcons {

QIcon icon(const QString &symbol, const QColor &color, int size = 16);
// Whether the kit has a drawing for the symbol.
bool hasPicture(const QString &symbol);

} // namespace tollix::DetailIcons
