#include "storage/AppSettingsLoader.h"

#include <cmath>

namespace tollix {

qint64 clamp(qint64 value, Bounds<qint64> bounds)
{
    value = std::max(value, bounds.lower);
    return std::min(value, bounds.upper);
}

double clamp(double value, Bounds<double> bounds)
{
    if (std::isnan(value) || value < bounds.lower)
        value = bounds.lower;
    return std::min(value, bounds.upper);
}

QStringList decodeStrings(const QJsonValue &value)
{
    return json::decodeList(value, json::decodeString);
}

QList<double> decodeNumbers(const QJsonValue &value)
{
    return json::decodeList(value, json::decodeDouble);
}

IssueTrackerDefaults decodeTrackerDefaults(const QJsonValue &value)
{
    const QJsonObject object = json::decodeObject(value);
    IssueTrackerDefaults decoded;
    for (auto member = object.constBegin(); member != object.constEnd(); ++member)
        decoded.insert(member.key(), TrackerDefault::fromJson(member.value()));
    return decoded;
}

ScreenShareTokens decodeScreenShareTokens(const QJsonValue &value)
{
    const QJsonObject object = json::decodeObject(value);
    ScreenShareTokens decoded;
    for (auto member = object.constBegin(); member != object.constEnd(); ++member)
        if (member.value().isString() && !member.value().toString().isEmpty())
            decoded.insert(member.key(), member.value().toString());
    return decoded;
}

HotKeyCombo decodeMicrophoneHotKey(const QJsonValue &value)
{
    const HotKeyCombo stored = HotKeyCombo::fromJson(value);
    return stored.canBeGlobal() ? stored : HotKeyCombo::defaultMicrophoneHotKey();
}

void AppSettingsLoader::integer(const QString &key, Setter<qint64> set,
                                std::optional<Bounds<qint64>> bounds)
{
    if (auto value = m_defaults.integer(key))
        (m_settings.*set)(bounds ? clamp(*value, *bounds) : *value);
}

void AppSettingsLoader::fraction(const QString &key, Setter<double> set,
                                 std::optional<Bounds<double>> bounds)
{
    if (auto value = m_defaults.fraction(key))
        (m_settings.*set)(bounds ? clamp(*value, *bounds) : *value);
}

void AppSettingsLoader::boolean(const QString &key, Setter<bool> set)
{
    if (auto value = m_defaults.boolean(key))
        (m_settings.*set)(*value);
}

void AppSettingsLoader::text(const QString &key, RefSetter<QString> set)
{
    if (auto value = m_defaults.text(key))
        (m_settings.*set)(*value);
}

} // namespace tollix
