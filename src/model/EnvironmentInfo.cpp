#include "model/EnvironmentInfo.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"
#include "model/TimeFormat.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tollix {

namespace {

const QString entriesKey = QStringLiteral("entries");

QString operatingSystemText(const EnvironmentProbe &probe)
{
    const QString kernel = probe.kernelRelease();
    if (kernel.isEmpty())
        return probe.operatingSystemName();
    return QStringLiteral("%1, kernel %2").arg(probe.operatingSystemName(), kernel);
}

QString versionPart(const std::optional<QString> &part)
{
    return part && !part->isEmpty() ? *part : QStringLiteral("0");
}

QString tollixVersionText(const EnvironmentProbe &probe)
{
    return QStringLiteral("%1 (%2)").arg(versionPart(probe.tollixShortVersion()),
                                         versionPart(probe.tollixBuild()));
}

QString recordingText(const ClipInfo &clip)
{
    return QStringLiteral("%1×%2, %3, marked at %4")
        .arg(clip.width)
        .arg(clip.height)
        .arg(TimeFormat::duration(clip.durationSeconds), TimeFormat::duration(clip.markOffset));
}

QString markMomentText(const ClipInfo &clip)
{
    // Whole seconds, truncated like an internet date-time without fractions.
    constexpr double limit = 1e15;
    const double offset = std::isfinite(clip.markOffset) ? clip.markOffset * 1000.0 : 0.0;
    const qint64 offsetMilliseconds = qint64(std::clamp(offset, -limit, limit));
    const qint64 mark = clip.startDate.toMSecsSinceEpoch() + offsetMilliseconds;
    const qint64 wholeSeconds = mark >= 0 ? mark / 1000 : -((-mark + 999) / 1000);
    return QDateTime::fromSecsSinceEpoch(wholeSeconds, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

QString displayText(const DisplayMetrics &display)
{
    const auto whole = [](double value) { return qint64(std::trunc(value)); };
    return QStringLiteral("%1×%2 @%3x")
        .arg(whole(display.width))
        .arg(whole(display.height))
        .arg(whole(display.scale));
}

std::optional<QString> targetAppText(const std::optional<CaptureSource> &source,
                                     const EnvironmentProbe &probe)
{
    const std::optional<qint32> pid = source ? source->pid() : std::nullopt;
    if (!pid)
        return std::nullopt;
    if (const auto application = probe.applicationWithPid(*pid))
        return EnvironmentInfo::describe(*application);
    return std::nullopt;
}

std::optional<QString> foregroundAppsText(const QList<InputEvent> &events,
                                          const EnvironmentProbe &probe)
{
    QSet<QString> seen;
    QStringList descriptions;
    for (const InputEvent &event : events) {
        if (!event.bundleID || seen.contains(*event.bundleID))
            continue;
        seen.insert(*event.bundleID);
        const QList<RunningApplication> running =
            probe.applicationsWithBundleIdentifier(*event.bundleID);
        if (!running.isEmpty())
            descriptions.append(EnvironmentInfo::describe(running.first()));
        else if (event.appName)
            descriptions.append(*event.appName);
    }
    if (descriptions.isEmpty())
        return std::nullopt;
    return descriptions.join(QStringLiteral("; "));
}

} // namespace

void EnvironmentInfo::setValue(const std::optional<QString> &value, const QString &key)
{
    const auto found =
        std::find_if(entries.begin(), entries.end(),
                     [&](const EnvironmentEntry &entry) { return entry.key == key; });
    if (found == entries.end()) {
        if (value)
            entries.append({key, *value});
    } else if (value) {
        found->value = *value;
    } else {
        entries.erase(found);
    }
}

QMap<QString, QString> EnvironmentInfo::valuesByKey() const
{
    QMap<QString, QString> values;
    for (const EnvironmentEntry &entry : entries)
        values.insert(entry.key, entry.value);
    return values;
}

QString EnvironmentInfo::describe(const RunningApplication &application)
{
    QString text = application.name;
    if (text.isEmpty())
        text = application.bundleIdentifier;
    if (text.isEmpty())
        text = QStringLiteral("app");

    const auto &version = application.shortVersion;
    const auto &build = application.build;
    if (version)
        text += u' ' + *version;
    if (build && (!version || *build != *version))
        text += QStringLiteral(" (%1)").arg(*build);

    if (!application.bundleIdentifier.isEmpty())
        text += QStringLiteral(" [%1]").arg(application.bundleIdentifier);
    return text;
}

EnvironmentInfo EnvironmentInfo::snapshot(const std::optional<CaptureSource> &source,
                                          const QString &sourceDescription,
                                          const std::optional<ClipInfo> &clip,
                                          const QList<InputEvent> &events,
                                          const EnvironmentProbe &probe)
{
    EnvironmentInfo info;
    info.setValue(operatingSystemText(probe), QStringLiteral("os"));
    info.setValue(probe.machineModel().value_or(QStringLiteral("computer")),
                  QStringLiteral("machine"));
    info.setValue(tollixVersionText(probe), QStringLiteral("tollix_version"));
    info.setValue(sourceDescription, QStringLiteral("captured_source"));
    if (clip) {
        info.setValue(recordingText(*clip), QStringLiteral("recording"));
        info.setValue(markMomentText(*clip), QStringLiteral("captured_at"));
    }
    if (const auto display = probe.mainDisplay())
        info.setValue(displayText(*display), QStringLiteral("main_display"));
    info.setValue(probe.localeIdentifier(), QStringLiteral("locale"));
    info.setValue(probe.timeZoneIdentifier(), QStringLiteral("timezone"));
    info.setValue(targetAppText(source, probe), QStringLiteral("target_app"));
    info.setValue(foregroundAppsText(events, probe), QStringLiteral("foreground_apps"));
    return info;
}

EnvironmentInfo EnvironmentInfo::fromJson(const QJsonValue &value)
{
    const QJsonObject object = json::decodeObject(value);
    return {json::required(object, entriesKey, json::listOf(EnvironmentEntry::fromJson))};
}

QJsonObject EnvironmentInfo::toJson() const
{
    return {{entriesKey, json::encodeList(entries, [](const EnvironmentEntry &entry) {
                 return entry.toJson();
             })}};
}

size_t qHash(const EnvironmentInfo &environment, size_t seed)
{
    return hashFields(seed, environment.entries);
}

} // namespace tollix
