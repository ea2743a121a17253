#pragma once

#include <QDateTime>
#include <QString>

namespace tollix::TimeFormat {

// "mm:ss" below an hour, "h:mm:ss" from an hour on. Negative, NaN and
// infinite durations count as zero.
QString duration(double seconds);
// "mm:ss.t"; minutes grow past 59 and tenths are truncated, never rounded.
QString durationTenths(double seconds);

// Medium date and short time in the user's locale and time zone.
QString dateTime(const QDateTime &date);
// Medium time of day in the user's locale and time zone.
QString timeOnly(const QDateTime &date);

// Seconds clamped into the range a 64-bit integer holds; NaN becomes 0.
qint64 clampedWholeSeconds(double seconds);

} // namespace tollix::TimeFormat
