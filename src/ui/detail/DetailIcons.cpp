#include "ui/detail/DetailIcons.h"

#include "ui/kit/SymbolDrawings.h"
#include "ui/kit/SymbolIcons.h"

namespace tollix::DetailIcons {

bool hasPicture(const QString &symbol)
{
    return SymbolDrawings::has(symbol);
}

QIcon icon(const QString &symbol, const QColor &color, int size)
{
    return QIcon(SymbolIcons::pixmap(symbol, color, size, 2));
}

} // namespace tollix::DetailIcons
