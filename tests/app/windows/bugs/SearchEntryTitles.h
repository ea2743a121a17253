#pragma once

#include "ui/bugs/SearchEntry.h"

#include <QStringList>

namespace tollix::test {

// The titles of search results in their order, which is what a ranking test
// compares.
inline QStringList titles(const QList<SearchEntry> &entries)
{
    QStringList found;
    for (const SearchEntry &entry : entries)
        found.append(entry.title);
    return found;
}

} // namespace tollix::test
