#pragma once

#include "model/JsonCoding.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace tollix {

// The stored texts of an enumeration, in case order. Reading matches the
// stored text exactly: case-sensitive, nothing trimmed; anything else is no
// case at all.
template<class E, std::size_t N> class EnumText
{
public:
    constexpr explicit EnumText(std::array<std::pair<E, const char16_t *>, N> entries)
        : m_entries(entries)
    {}

    QString text(E value) const
    {
        for (const auto &[entry, name] : m_entries)
            if (entry == value)
                return QString::fromUtf16(name);
        return {};
    }

    std::optional<E> value(QStringView text) const
    {
        for (const auto &[entry, name] : m_entries)
            if (text == QStringView(name))
                return entry;
        return std::nullopt;
    }

    QList<E> allCases() const
    {
        QList<E> cases;
        for (const auto &entry : m_entries)
            cases.append(entry.first);
        return cases;
    }

    QJsonValue encode(E value) const { return text(value); }

    E decode(const QJsonValue &json) const
    {
        const QString stored = json::decodeString(json);
        if (auto found = value(stored))
            return *found;
        json::fail(QStringLiteral("Cannot initialize from invalid String value %1").arg(stored));
    }

private:
    std::array<std::pair<E, const char16_t *>, N> m_entries;
};

// Each stored enumeration declares `QString toText(E)` and specialises
// fromText<E> beside its type, usually forwarding to its EnumText table.
template<class E> std::optional<E> fromText(QStringView text);

} // namespace tollix
