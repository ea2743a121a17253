#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tollix {

// The stretch of a clip that shows an issue, as clip-time texts: start where
// the relevant flow begins, end where the issue is fully visible.
struct BugWindow
{
    QString start;
    QString end;

    bool operator==(const BugWindow &) const = default;

    // Both keys are required texts.
    static BugWindow fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const BugWindow &window, size_t seed = 0);

} // namespace tollix
