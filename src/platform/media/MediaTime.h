#pragma once

#include <QtGlobal>

#include <numeric>

namespace tollix::platform {

// A time or duration on a media timeline as an exact fraction: value ticks of
// 1/timescale seconds. Sums of segment durations stay exact this way and are
// turned into seconds once.
struct MediaTime
{
    qint64 value = 0;
    qint32 timescale = 1;

    double seconds() const { return timescale > 0 ? double(value) / timescale : 0.0; }

    // value expressed in ticks of 1/newTimescale seconds, rounded to nearest.
    qint64 ticksIn(qint32 newTimescale) const
    {
        if (newTimescale == timescale)
            return value;
        const __int128 scaled = __int128(value) * newTimescale;
        const __int128 half = timescale / 2;
        return qint64(scaled >= 0 ? (scaled + half) / timescale : (scaled - half) / timescale);
    }

    friend MediaTime operator+(const MediaTime &a, const MediaTime &b)
    {
        if (a.timescale == b.timescale)
            return {a.value + b.value, a.timescale};
        // A common timescale keeps the sum exact; when it would not fit, the
        // finer of the two is used.
        const qint64 common = std::lcm(qint64(a.timescale), qint64(b.timescale));
        const qint32 scale =
            common <= 1'000'000'000 ? qint32(common) : qMax(a.timescale, b.timescale);
        return {a.ticksIn(scale) + b.ticksIn(scale), scale};
    }

    bool operator==(const MediaTime &other) const = default;
};

} // namespace tollix::platform
