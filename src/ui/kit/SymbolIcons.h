#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace tollix::SymbolIcons {

// The freedesktop icon-theme name that stands for a system symbol name
// ("exclamationmark.shield" → "security-medium"); empty when none does.
QString themeName(const QString &symbol);

// The symbol at size points: the theme's icon when the theme has it, else a
// drawn glyph in color, so a bare display still shows something that fits.
QPixmap pixmap(const QString &symbol, const QColor &color, int size, qreal devicePixelRatio = 1);

} // namespace tollix::SymbolIcons
