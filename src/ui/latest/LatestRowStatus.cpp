#include "ui/latest/LatestRowStatus.h"

#include "model/AgentCLI.h"
#include "model/FixTarget.h"
#include "ui/latest/CaptureListFormat.h"

#include "app/marking/QuickCaptureState.h"

namespace tollix::LatestRowStatus {

std::optional<QString> agentDisplayName(const std::optional<QString> &agent)
{
    if (!agent)
        return std::nullopt;
    const auto target = FixTarget::fromString(*agent);
    if (!target)
        return std::nullopt;
    return fixTargetName(*target);
}

QString statusText(const BugStatus &status, const std::optional<HandoffInfo> &handoff,
                   const QList<IssueLink> &issues, const QDateTime &createdAt)
{
    std::optional<QString> tracker;
    std::optional<QDateTime> issueDate;
    if (!issues.isEmpty()) {
        tracker = issues.last().tracker;
        issueDate = issues.last().createdAt;
    }
    const QString line =
        CaptureListFormat::statusLine(status, handoff, tracker, issueDate, createdAt);
    const QString fixing = QStringLiteral("Fixing · ");
    if (line.startsWith(fixing) && handoff) {
        if (const auto name = agentDisplayName(handoff->agent))
            return fixing + *name;
    }
    return line;
}

bool isWorking(const BugStatus &status, const std::optional<HandoffInfo> &handoff)
{
    switch (status.state()) {
    case BugStatus::State::saving:
    case BugStatus::State::waitingForProvider:
    case BugStatus::State::analyzing:
        return true;
    case BugStatus::State::queued:
    case BugStatus::State::savedForLater:
        return false;
    case BugStatus::State::analyzed:
    case BugStatus::State::failed:
        break;
    }
    return handoff && handoff->state == HandoffInfo::State::claimed;
}

std::optional<Link> link(const QList<IssueLink> &issues, const std::optional<HandoffInfo> &handoff)
{
    if (handoff) {
        if (const auto pullRequest = webURL(handoff->pullRequest))
            return Link{*pullRequest, QStringLiteral("pull request")};
        if (const auto run = webURL(handoff->notes)) {
            const QString name = agentDisplayName(handoff->agent)
                                     .value_or(CaptureListFormat::agentName(handoff->agent));
            return Link{*run, name + QStringLiteral(" run")};
        }
    }
    if (issues.isEmpty())
        return std::nullopt;
    // A stored issue address opens only when it is a web address.
    const IssueLink &last = issues.last();
    const auto url = webURL(last.url.toString());
    if (!url)
        return std::nullopt;
    return Link{*url, CaptureListFormat::trackerName(last.tracker) + QStringLiteral(" issue")};
}

std::optional<QUrl> webURL(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (QChar c : trimmed) {
        if (c.isSpace())
            return std::nullopt;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return std::nullopt;
    if (url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace tollix::LatestRowStatus
