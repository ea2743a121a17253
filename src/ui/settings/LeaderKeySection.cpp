#include "ui/settings/LeaderKeySection.h"

#include "ui/settings/HomePath.h"

namespace tollix::LeaderKeySection {

QString sourceName(LeaderKeySource source)
{
    switch (source) {
    case LeaderKeySource::neovim:
        return QStringLiteral("Neovim");
    case LeaderKeySource::vim:
        return QStringLiteral("Vim");
    case LeaderKeySource::vi:
        return QStringLiteral("Vi");
    case LeaderKeySource::emacs:
        return QStringLiteral("Emacs");
    case LeaderKeySource::tmux:
        return QStringLiteral("tmux");
    case LeaderKeySource::cmux:
        return QStringLiteral("cmux");
    case LeaderKeySource::zellij:
        return QStringLiteral("Zellij");
    }
    return {};
}

QString usualLocation(LeaderKeySource source)
{
    switch (source) {
    case LeaderKeySource::neovim:
        return QStringLiteral("~/.config/nvim/init.lua");
    case LeaderKeySource::vim:
        return QStringLiteral("~/.vimrc");
    case LeaderKeySource::vi:
        return QStringLiteral("~/.exrc");
    case LeaderKeySource::emacs:
        return QStringLiteral("~/.emacs.d/init.el");
    case LeaderKeySource::tmux:
        return QStringLiteral("~/.tmux.conf");
    case LeaderKeySource::cmux:
        return QStringLiteral("~/.config/cmux/cmux.json");
    case LeaderKeySource::zellij:
        return QStringLiteral("~/.config/zellij/config.kdl");
    }
    return {};
}

std::optional<LeaderKeyDetection> activeDetection(const std::optional<LeaderKeyScan> &scan,
                                                  const QString &leaderKey)
{
    if (!scan || leaderKey.isEmpty())
        return std::nullopt;
    for (const LeaderKeyDetection &detection : scan->leaderKeys()) {
        if (detection.key == leaderKey)
            return detection;
    }
    return std::nullopt;
}

Card card(const std::optional<LeaderKeyScan> &scan, const QString &leaderKey, const QString &home)
{
    Card card;
    if (leaderKey.isEmpty()) {
        card.keySquare = QStringLiteral("–");
        card.title = QStringLiteral("No leader key in use");
        card.hint = QStringLiteral("Pick one below to use Tollix's chords with the key you "
                                   "already know");
        return card;
    }
    if (leaderKey == QStringLiteral("Space")) {
        card.keySquare = QStringLiteral("␣");
    } else {
        // A whole character: a surrogate pair stays together.
        const qsizetype length = leaderKey.at(0).isHighSurrogate() && leaderKey.size() > 1 ? 2 : 1;
        card.keySquare = leaderKey.left(length);
    }
    const std::optional<LeaderKeyDetection> active = activeDetection(scan, leaderKey);
    card.title = active ? sourceName(active->source) + QStringLiteral(" leader detected")
                        : QStringLiteral("Custom leader in use");
    card.subtitleLead = QStringLiteral("Using ");
    card.key = leaderKey;
    if (active && active->foundPath)
        card.origin = QStringLiteral(" from ") + HomePath::shortened(*active->foundPath, home);
    card.showsActivePill = true;
    return card;
}

QList<Row> rows(const LeaderKeyScan &scan, const QString &leaderKey, const QString &home)
{
    QList<Row> rows;
    for (const LeaderKeyDetection &detection : scan.results) {
        Row row;
        row.number = QString::number(rows.size() + 1) + QLatin1Char('.');
        row.name = sourceName(detection.source);
        row.key = detection.key;
        row.location = detection.foundPath ? HomePath::shortened(*detection.foundPath, home)
                                           : usualLocation(detection.source);
        if (detection.key && *detection.key == leaderKey)
            row.button = Row::Button::active;
        else if (detection.offersKeyForUse())
            row.button = Row::Button::use;
        rows.append(row);
    }
    return rows;
}

} // namespace tollix::LeaderKeySection
