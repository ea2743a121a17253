#pragma once

#include "model/IssueProvider.h"
#include "model/Project.h"

#include <QString>

#include <optional>

namespace tollix {

// What the settings window's actions page reads of the trackers'
// connections: which are connected, which one a project files to, and the
// line under each tracker's name. Filing answers it. Main thread.
class ActionsPort
{
public:
    virtual ~ActionsPort() = default;

    virtual bool isTrackerConnected(IssueProvider tracker) const = 0;
    // The tracker the project files to: its own when connected, else GitHub
    // when GitHub is.
    virtual std::optional<IssueProvider>
    connectedTracker(const std::optional<Project> &project) const = 0;
    // The line under a tracker's name: what it files into, or how to connect.
    virtual QString trackerStatusText(IssueProvider tracker,
                                      const std::optional<Project> &project) const = 0;
};

} // namespace tollix
