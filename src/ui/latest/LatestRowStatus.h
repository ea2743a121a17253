#pragma once

#include "model/BugStatus.h"
#include "model/HandoffInfo.h"
#include "model/IssueLink.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tollix::LatestRowStatus {

// The one link a row offers and what it leads to ("pull request",
// "Claude Code run", "GitHub issue").
struct Link
{
    QUrl url;
    QString destination;

    bool operator==(const Link &) const = default;
};

// The display name of a hand-off's agent text when it names a fix target.
std::optional<QString> agentDisplayName(const std::optional<QString> &agent);

QString statusText(const BugStatus &status, const std::optional<HandoffInfo> &handoff,
                   const QList<IssueLink> &issues, const QDateTime &createdAt);

// Saving, waiting for or under analysis, or claimed by an agent.
bool isWorking(const BugStatus &status, const std::optional<HandoffInfo> &handoff);

// The pull request, else the agent's run page, else the last issue. Only
// http and https addresses are offered: a stored text opens nothing else.
std::optional<Link> link(const QList<IssueLink> &issues, const std::optional<HandoffInfo> &handoff);

// An absolute http or https address with a host, surrounding blanks
// trimmed; none for anything else, a blank inside included.
std::optional<QUrl> webURL(const std::optional<QString> &text);

} // namespace tollix::LatestRowStatus
