#pragma once

#include "model/BugStatus.h"
#include "model/HandoffInfo.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tollix::CaptureListFormat {

// "agent" for none; "AmpCode Orbs" for the Amp target; the catalogue
// agent whose id starts the lower-cased text; else the text itself.
QString agentName(const std::optional<QString> &agent);

// "Linear", "GitHub", "GitLab", "Jira" in any case; any other name
// capitalised word by word.
QString trackerName(const QString &tracker);

// "MMM d" in the C locale.
QString shortDate(const QDateTime &date);

// The one-line state of a capture in a capture list.
QString statusLine(const BugStatus &status, const std::optional<HandoffInfo> &handoff,
                   const std::optional<QString> &issueTracker,
                   const std::optional<QDateTime> &issueDate, const QDateTime &created);

// The toast while a capture's link opens: "Opening pull request…",
// "Opening issue…", "Opening GitHub issue…".
QString openingLinkText(bool isPullRequest, const std::optional<QString> &tracker);

// The project switcher's help: "Change project · Super+F", with " or " and
// the leader key when one is set; only the leader's way when the leader
// chord is Super+F itself.
QString changeProjectHint(const QString &leaderKey);

} // namespace tollix::CaptureListFormat
