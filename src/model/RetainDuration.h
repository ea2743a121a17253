#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>
#include <QList>

namespace tollix {

// How much of the recording a capture's replay keeps; stored
// as its case name.
enum class RetainDuration {
    twentySeconds, // 20 seconds
    oneMinute,     // 60 seconds
    fiveMinutes,   // 300 seconds
    fullBuffer,    // the whole clip
};

// The stored texts in case order; retainDurationText.decode reads a JSON
// value strictly (throws json::DecodeError), .encode writes one.
inline constexpr EnumText<RetainDuration, 4> retainDurationText{
    std::array<std::pair<RetainDuration, const char16_t *>, 4>{{
        {RetainDuration::twentySeconds, u"twentySeconds"},
        {RetainDuration::oneMinute, u"oneMinute"},
        {RetainDuration::fiveMinutes, u"fiveMinutes"},
        {RetainDuration::fullBuffer, u"fullBuffer"},
    }}};

inline QString toText(RetainDuration duration)
{
    return retainDurationText.text(duration);
}

template<> inline std::optional<RetainDuration> fromText<RetainDuration>(QStringView text)
{
    return retainDurationText.value(text);
}

inline size_t qHash(RetainDuration duration, size_t seed = 0)
{
    return ::qHash(static_cast<int>(duration), seed);
}

// The replay length in seconds; absent for fullBuffer (the whole clip).
std::optional<double> retainSeconds(RetainDuration duration);

// The replay lengths worth offering for a clip of clipSeconds, in order:
// each fixed length strictly shorter than the clip, then always fullBuffer.
QList<RetainDuration> retainChoices(double clipSeconds);

} // namespace tollix
