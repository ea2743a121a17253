#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// The user's excluded sites: web pages whose browser events the capture never
// records. Pure text rules, safe on any thread.
class ExcludedSites
{
public:
    // What a user types as a site, or a page address, as a bare lower-case
    // host: without scheme, user information, path, query, fragment, port,
    // trailing dots or one leading "www.". Nothing when the rest has no "."
    // and is not "localhost".
    static std::optional<QString> normalizedHost(const QString &text);

    // Whether the page host is one of the excluded sites or a subdomain of
    // one. Both sides are normalised, so entries may be stored in any form;
    // entries that are not sites are ignored.
    static bool matches(const std::optional<QString> &host, const QStringList &excludedSites);

    // The host shown as an example of what to type.
    static QString exampleHost();

    ExcludedSites() = delete;
};

} // namespace tollix
