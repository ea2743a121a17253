#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tollix {

// The default destination of new issues in one tracker; also
// the value type of the settings map issueTrackerDefaults. Read strictly.
struct TrackerDefault
{
    QString containerID;                  // the tracker's id of the project, team or repository
    QString containerKey;                 // the short key the tracker shows (may be empty)
    QString containerName;                // the display name of that place
    std::optional<QString> issueTypeID;   // default issue type, absent when none was chosen
    std::optional<QString> issueTypeName; // its display name, absent when none was chosen

    friend bool operator==(const TrackerDefault &, const TrackerDefault &) = default;

    // "KEY · Name · Issue type": the key only when not empty and different
    // from the name; the issue type whenever present, also when empty.
    QString displayLabel() const;

    // The issue-type keys are left out when absent.
    QJsonObject toJson() const;
    // Throws json::DecodeError when a container key is missing or not text,
    // or an issue-type key is present, not null and not text.
    static TrackerDefault fromJson(const QJsonValue &value);
};

size_t qHash(const TrackerDefault &destination, size_t seed = 0);

} // namespace tollix
