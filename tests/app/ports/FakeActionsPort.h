#pragma once

#include "app/ports/ActionsPort.h"

#include <QHash>
#include <QSet>

namespace tollix::test {

// The trackers' connections as the actions page reads them, following the
// model's rules for the default tracker; a tracker's status line is its
// entry in statusTexts, else "<tracker> line".
class FakeActionsPort final : public ActionsPort
{
public:
    QSet<IssueProvider> connected;
    QHash<IssueProvider, QString> statusTexts;

    bool isTrackerConnected(IssueProvider tracker) const override
    {
        return connected.contains(tracker);
    }
    std::optional<IssueProvider> connectedTracker(const std::optional<Project> &p) const override
    {
        if (p && p->issueProvider && connected.contains(*p->issueProvider))
            return p->issueProvider;
        if (connected.contains(IssueProvider::github))
            return IssueProvider::github;
        return std::nullopt;
    }
    QString trackerStatusText(IssueProvider tracker, const std::optional<Project> &) const override
    {
        return statusTexts.value(tracker, trackerName(tracker) + QStringLiteral(" line"));
    }
};

} // namespace tollix::test
