#pragma once

#include "input/leader/LeaderKeyScan.h"

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// The text rules of the leader key section: the card that shows the key in
// use, and one row per tool the scan looked at.
namespace LeaderKeySection {

QString sourceName(LeaderKeySource source);
// Where the tool's configuration usually is, shown when no file was found.
QString usualLocation(LeaderKeySource source);

// The first detection whose key is the stored one; none before the scan,
// without a leader key, or when no tool uses it.
std::optional<LeaderKeyDetection> activeDetection(const std::optional<LeaderKeyScan> &scan,
                                                  const QString &leaderKey);

struct Card
{
    QString keySquare;
    QString title;
    // "Using " and the key, then where it came from; all empty without one.
    QString subtitleLead;
    QString key;
    QString origin;
    QString hint; // the subtitle without a leader key
    bool showsActivePill = false;

    bool operator==(const Card &) const = default;
};
Card card(const std::optional<LeaderKeyScan> &scan, const QString &leaderKey, const QString &home);

struct Row
{
    enum class Button { none, use, active };

    QString number;
    QString name;
    std::optional<QString> key;
    QString location;
    Button button = Button::none;

    bool operator==(const Row &) const = default;
};
QList<Row> rows(const LeaderKeyScan &scan, const QString &leaderKey, const QString &home);

} // namespace LeaderKeySection

} // namespace tollix
