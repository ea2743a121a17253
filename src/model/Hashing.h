#pragma once

#include <QHash>
#include <QHashFunctions>
#include <QList>

#include <optional>
#include <type_traits>

namespace tollix {

// A qHash declared in this namespace before this header is included would
// otherwise hide Qt's overloads for plain values (int, QString, ...).
using ::qHash;

// Combines the hashes of a record's fields in declaration order. Knows
// optionals, lists, enumerations and anything with a qHash overload.
template<class T> size_t hashValue(const T &value, size_t seed);

template<class T> size_t hashOne(const T &value, size_t seed)
{
    if constexpr (std::is_enum_v<T>) {
        return qHash(static_cast<std::underlying_type_t<T>>(value), seed);
    } else {
        return qHash(value, seed);
    }
}

template<class T> size_t hashValue(const std::optional<T> &value, size_t seed)
{
    return value ? hashValue(*value, qHash(1, seed)) : qHash(0, seed);
}

template<class T> size_t hashValue(const QList<T> &list, size_t seed)
{
    size_t hash = qHash(list.size(), seed);
    for (const T &element : list)
        hash = hashValue(element, hash);
    return hash;
}

template<class T> size_t hashValue(const T &value, size_t seed)
{
    return hashOne(value, seed) ^ (seed + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template<class... Fields> size_t hashFields(size_t seed, const Fields &...fields)
{
    ((seed = hashValue(fields, seed)), ...);
    return seed;
}

} // namespace tollix
