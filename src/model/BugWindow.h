#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>

namespace tollix {

// The stretch of a clip that shows an issue, as clip-time texts: start where
// the relevant flow begins, end where the issue is fully visible.
struct BugWindow
{
    QString start;
    QString end;

    bool operator==(const BugWindow &) const = default;

    // Start and end in clip seconds; none when either time does not read or
    // the window does not start before it ends.
    std::optional<std::pair<double, double>> seconds() const;

    // Both keys are required texts.
    static BugWindow fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const BugWindow &window, size_t seed = 0);

} // namespace tollix
