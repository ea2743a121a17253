#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// A moment of the clip worth looking at, with what happens then.
struct TimestampNote
{
    // Identity in memory only: never written. A note read from a file takes
    // one made from its texts, so that every reading of one record, as the
    // library's list gives it whole again and again, compares equal.
    QUuid id = QUuid::createUuid();
    // Clip time as text, normally minutes and seconds such as "01:23".
    QString time;
    QString description;

    bool operator==(const TimestampNote &) const = default;

    // time in seconds: colon-separated numbers, each worth 60 of the next,
    // each read in C syntax whatever the user's locale ("1:30" is 90,
    // "0:07.5" is 7.5). Absent when any piece is not a number.
    std::optional<double> seconds() const;

    // Fails only when the value is not an object; a missing or unreadable
    // time or description is empty text.
    static TimestampNote fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const TimestampNote &note, size_t seed = 0);

} // namespace tollix
