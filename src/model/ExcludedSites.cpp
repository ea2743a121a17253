#include "model/ExcludedSites.h"

namespace tollix {

std::optional<QString> ExcludedSites::normalizedHost(const QString &text)
{
    QString host = text.trimmed().toLower();
    if (const qsizetype scheme = host.indexOf(u"://"); scheme >= 0)
        host = host.mid(scheme + 3);
    for (qsizetype i = 0; i < host.size(); ++i) {
        const QChar c = host.at(i);
        if (c == u'/' || c == u'?' || c == u'#') {
            host.truncate(i);
            break;
        }
    }
    // "user:pass@site" would otherwise read as the host "user".
    if (const qsizetype userInfo = host.lastIndexOf(u'@'); userInfo >= 0)
        host = host.mid(userInfo + 1);
    if (const qsizetype port = host.indexOf(u':'); port >= 0)
        host.truncate(port);
    // "site.com." names the same host as "site.com".
    while (host.endsWith(u'.'))
        host.chop(1);
    if (host.startsWith(u"www."))
        host = host.mid(4);
    if (host.contains(u'.') || host == u"localhost")
        return host;
    return std::nullopt;
}

bool ExcludedSites::matches(const std::optional<QString> &host, const QStringList &excludedSites)
{
    if (!host || excludedSites.isEmpty())
        return false;
    const std::optional<QString> page = normalizedHost(*host);
    if (!page)
        return false;
    for (const QString &entry : excludedSites) {
        const std::optional<QString> site = normalizedHost(entry);
        if (site && (*page == *site || page->endsWith(u'.' + *site)))
            return true;
    }
    return false;
}

QString ExcludedSites::exampleHost()
{
    return QStringLiteral("example.com");
}

} // namespace tollix
