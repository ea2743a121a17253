#include "ui/kit/MenuText.h"

namespace tollix {

QString menuText(const QString &plain)
{
    return QString(plain).replace(u'&', QStringLiteral("&&"));
}

} // namespace tollix
