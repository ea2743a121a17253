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

// "Linear", "GitHub", "GitLab", "Jira"; any other name capitalised.
QString trackerName(const QString &tracker);

// "MMM d" in the C locale.
QString shortDate(const QDateTime &date);

// The one-line state of a capture in a capture list.
QString statusLine(const BugStatus &status, const std::optional<HandoffInfo> &handoff,
                   const std::optional<QString> &issueTracker,
                   const std::optional<QDateTime> &issueDate, const QDateTime &created);

} // namespace tollix::CaptureListFormat
