#pragma once

#include "model/EnumText.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// The detail at which sampled frames are sent to the cloud providers that
// accept one.
// Stored as its case name, in user defaults and in JSON alike; reading
// accepts exactly those names (case-sensitive, nothing trimmed).
enum class FrameDetail {
    low,
    high,
};

inline constexpr EnumText<FrameDetail, 2> frameDetailText{{{
    {FrameDetail::low, u"low"},
    {FrameDetail::high, u"high"},
}}};

inline QString toText(FrameDetail value)
{
    return frameDetailText.text(value);
}

template<> inline std::optional<FrameDetail> fromText<FrameDetail>(QStringView text)
{
    return frameDetailText.value(text);
}

// Every case, in declaration order.
inline QList<FrameDetail> allFrameDetails()
{
    return frameDetailText.allCases();
}

// JSON form: the stored string; decoding throws json::DecodeError for any
// other value.
inline QJsonValue encodeFrameDetail(FrameDetail value)
{
    return frameDetailText.encode(value);
}

inline FrameDetail decodeFrameDetail(const QJsonValue &json)
{
    return frameDetailText.decode(json);
}

// The hash of the stored string.
inline size_t qHash(FrameDetail value, size_t seed = 0)
{
    return ::qHash(toText(value), seed);
}

} // namespace tollix
