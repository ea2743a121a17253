#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tollix {

// The accessibility description of one element. All eight
// fields are optional; each name is its JSON key. Read strictly: a missing
// or null key is absent, a value of another type makes the whole element
// unreadable; unknown keys are ignored.
struct ElementInfo
{
    std::optional<QString> role;
    std::optional<QString> subrole;
    std::optional<QString> roleDescription;
    std::optional<QString> title;
    std::optional<QString> elementDescription;
    std::optional<QString> identifier;
    std::optional<QString> placeholder;
    // Only when it has at most 80 characters, never from text-entry roles.
    std::optional<QString> value;

    bool operator==(const ElementInfo &) const = default;

    // Throws json::DecodeError.
    static ElementInfo fromJson(const QJsonValue &json);
    // Only the present fields appear.
    QJsonObject toJson() const;

    // The label in quotes and the kind of element, or the kind alone.
    QString summary() const;
};

size_t qHash(const ElementInfo &element, size_t seed = 0);

} // namespace tollix
