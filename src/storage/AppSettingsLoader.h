#pragma once

// Reading the stored settings back, one stored kind per function; used by
// the generated AppSettings::load() only.

#include "storage/AppSettings.h"

#include "model/EnumText.h"
#include "model/JsonCoding.h"
#include "platform/defaults/UserDefaults.h"

#include <QJsonValue>

#include <algorithm>
#include <optional>

namespace tollix {

template<class T> struct Bounds
{
    T lower;
    T upper;
};

// The lower bound first, then the upper; NaN reads as the lower bound.
qint64 clamp(qint64 value, Bounds<qint64> bounds);
double clamp(double value, Bounds<double> bounds);

QStringList decodeStrings(const QJsonValue &value);
QList<double> decodeNumbers(const QJsonValue &value);
IssueTrackerDefaults decodeTrackerDefaults(const QJsonValue &value);
ScreenShareTokens decodeScreenShareTokens(const QJsonValue &value);
// A stored key without Ctrl, Alt or Super (the bare F5 that earlier
// versions took while recording) reads as the default.
HotKeyCombo decodeMicrophoneHotKey(const QJsonValue &value);

// Each reader leaves the built-in default in place when the stored value is
// absent, of another kind or unreadable, and otherwise assigns it through the
// setting's setter.
class AppSettingsLoader
{
public:
    template<class T> using Setter = void (AppSettings::*)(T);
    template<class T> using RefSetter = void (AppSettings::*)(const T &);

    AppSettingsLoader(AppSettings &settings, const platform::UserDefaults &defaults)
        : m_settings(settings), m_defaults(defaults)
    {}

    void integer(const QString &key, Setter<qint64> set,
                 std::optional<Bounds<qint64>> bounds = std::nullopt);
    void fraction(const QString &key, Setter<double> set,
                  std::optional<Bounds<double>> bounds = std::nullopt);
    void boolean(const QString &key, Setter<bool> set);
    void text(const QString &key, RefSetter<QString> set);

    // Exactly one of the case texts.
    template<class E> void enumeration(const QString &key, Setter<E> set)
    {
        if (auto stored = m_defaults.text(key))
            if (auto value = fromText<E>(*stored))
                (m_settings.*set)(*value);
    }

    // Data holding JSON that decodes completely.
    template<class T, class Decode> void json(const QString &key, RefSetter<T> set, Decode decode)
    {
        const auto data = m_defaults.data(key);
        if (!data)
            return;
        try {
            (m_settings.*set)(decode(json::parseDocument(*data)));
        } catch (const json::DecodeError &) {
        }
    }

private:
    AppSettings &m_settings;
    const platform::UserDefaults &m_defaults;
};

} // namespace tollix
