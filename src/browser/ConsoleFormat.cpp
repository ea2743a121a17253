#include "browser/ConsoleFormat.h"

namespace tollix {

QString formatConsoleArgs(const QStringList &arguments, bool firstIsString)
{
    if (!firstIsString || arguments.isEmpty() || !arguments.first().contains(u'%'))
        return arguments.join(u' ');

    const QString &format = arguments.first();
    qsizetype next = 1;
    QString output;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%') {
            output += c;
            continue;
        }
        if (i + 1 == format.size()) {
            output += u'%';
            break;
        }
        const QChar directive = format.at(++i);
        if (directive == u'c') {
            if (next < arguments.size())
                ++next;
        } else if (QStringView(u"sdifoO").contains(directive)) {
            if (next < arguments.size())
                output += arguments.at(next++);
            else
                output += u'%' + QString(directive);
        } else if (directive == u'%') {
            output += u'%';
        } else {
            output += u'%' + QString(directive);
        }
    }

    QStringList parts{output.trimmed()};
    parts += arguments.mid(next);
    parts.removeAll(QString());
    return parts.join(u' ');
}

} // namespace tollix
