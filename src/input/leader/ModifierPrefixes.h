#pragma once

#include "input/LeaderKeyLabel.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace tollix {

// The letter-and-dash prefixes ("C-", "M-") that editor and multiplexer key
// notations put before a key to name its modifiers.
namespace ModifierPrefixes {

struct Split
{
    QSet<LeaderKeyLabel::Modifier> modifiers;
    QString rest;
};

// Takes prefixes off word while it has at least three characters and its
// second is "-": "C-M-x" gives control and option, and "x". None when a
// prefix letter is not in letters. A word without prefixes comes back whole.
std::optional<Split> strip(const QString &word,
                           const QHash<QString, LeaderKeyLabel::Modifier> &letters);

} // namespace ModifierPrefixes

} // namespace tollix
