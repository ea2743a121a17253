#pragma once

#include "model/EnumText.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// Where toasts appear on the screen; the quick capture window takes it for
// its own placement too.
// Stored as its case name, in user defaults and in JSON alike; reading
// accepts exactly those names (case-sensitive, nothing trimmed).
enum class ToastPosition {
    topCenter,
    topRight,
    bottomRight,
    bottomCenter,
};

inline constexpr EnumText<ToastPosition, 4> toastPositionText{{{
    {ToastPosition::topCenter, u"topCenter"},
    {ToastPosition::topRight, u"topRight"},
    {ToastPosition::bottomRight, u"bottomRight"},
    {ToastPosition::bottomCenter, u"bottomCenter"},
}}};

inline QString toText(ToastPosition value)
{
    return toastPositionText.text(value);
}

template<> inline std::optional<ToastPosition> fromText<ToastPosition>(QStringView text)
{
    return toastPositionText.value(text);
}

// Every case, in declaration order.
inline QList<ToastPosition> allToastPositions()
{
    return toastPositionText.allCases();
}

// JSON form: the stored string; decoding throws json::DecodeError for any
// other value.
inline QJsonValue encodeToastPosition(ToastPosition value)
{
    return toastPositionText.encode(value);
}

inline ToastPosition decodeToastPosition(const QJsonValue &json)
{
    return toastPositionText.decode(json);
}

// The hash of the stored string.
inline size_t qHash(ToastPosition value, size_t seed = 0)
{
    return ::qHash(toText(value), seed);
}

} // namespace tollix
