#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tollix {

// One line of a capture's environment snapshot.
struct EnvironmentEntry
{
    QString key;
    QString value;

    bool operator==(const EnvironmentEntry &) const = default;

    // Both keys are required texts.
    static EnvironmentEntry fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const EnvironmentEntry &entry, size_t seed = 0);

} // namespace tollix
