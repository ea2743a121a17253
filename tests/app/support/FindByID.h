#pragma once

#include <QList>
#include <QUuid>

#include <optional>

namespace tollix::test {

// The fakes' lookup of a record (a session, capture or project) by its id.
template<class Record> std::optional<Record> withID(const QList<Record> &records, const QUuid &id)
{
    for (const Record &record : records) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

} // namespace tollix::test
