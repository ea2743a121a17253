#pragma once

#include "model/EnumText.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// How much of the user's typing the input monitor records.
// Stored as its case name, in user defaults and in JSON alike; reading
// accepts exactly those names (case-sensitive, nothing trimmed).
enum class KeystrokeLoggingMode {
    text,     // key presses and typed text are recorded with their characters
    keysOnly, // key presses are recorded, each typed character becomes one bullet
    off,      // no key press and no typing is recorded
};

inline constexpr EnumText<KeystrokeLoggingMode, 3> keystrokeLoggingModeText{{{
    {KeystrokeLoggingMode::text, u"text"},
    {KeystrokeLoggingMode::keysOnly, u"keysOnly"},
    {KeystrokeLoggingMode::off, u"off"},
}}};

inline QString toText(KeystrokeLoggingMode value)
{
    return keystrokeLoggingModeText.text(value);
}

template<>
inline std::optional<KeystrokeLoggingMode> fromText<KeystrokeLoggingMode>(QStringView text)
{
    return keystrokeLoggingModeText.value(text);
}

// Every case, in declaration order.
inline QList<KeystrokeLoggingMode> allKeystrokeLoggingModes()
{
    return keystrokeLoggingModeText.allCases();
}

// JSON form: the stored string; decoding throws json::DecodeError for any
// other value.
inline QJsonValue encodeKeystrokeLoggingMode(KeystrokeLoggingMode value)
{
    return keystrokeLoggingModeText.encode(value);
}

inline KeystrokeLoggingMode decodeKeystrokeLoggingMode(const QJsonValue &json)
{
    return keystrokeLoggingModeText.decode(json);
}

// The hash of the stored string.
inline size_t qHash(KeystrokeLoggingMode value, size_t seed = 0)
{
    return ::qHash(toText(value), seed);
}

} // namespace tollix
