#pragma once

#include "model/CaptureSource.h"
#include "model/ClipInfo.h"
#include "model/EnvironmentEntry.h"
#include "model/EnvironmentProbe.h"
#include "model/InputEvent.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tollix {

// A capture's environment: key and value texts in display order. Everything
// the application builds has unique keys; a file may still repeat one, and
// both entries are then kept.
struct EnvironmentInfo
{
    QList<EnvironmentEntry> entries;

    bool operator==(const EnvironmentInfo &) const = default;

    // Replaces the value of the first entry with that key in place, removes
    // that entry when value is absent, or appends a new entry at the end.
    void setValue(const std::optional<QString> &value, const QString &key);

    // Key to value; of two entries with one key the later wins.
    QMap<QString, QString> valuesByKey() const;

    // The machine, the application under test and the clip at this moment.
    // Entries that cannot be known are left out; it never fails.
    static EnvironmentInfo snapshot(const std::optional<CaptureSource> &source,
                                    const QString &sourceDescription,
                                    const std::optional<ClipInfo> &clip,
                                    const QList<InputEvent> &events,
                                    const EnvironmentProbe &probe = HostEnvironmentProbe());

    // Describes a running application: its name, version and window class,
    // for example "Firefox 128.3 (20241001) [firefox]".
    static QString describe(const RunningApplication &application);

    // entries is required; one unreadable element makes the whole value
    // unreadable.
    static EnvironmentInfo fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const EnvironmentInfo &environment, size_t seed = 0);

} // namespace tollix
