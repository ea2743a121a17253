#pragma once

#include "model/IssueProvider.h"
#include "model/Project.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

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
    // Calls changed whenever the answers above may have changed, while
    // context lives. Connections that never change need not call it.
    virtual void watchConnections(QObject *context, std::function<void()> changed)
    {
        Q_UNUSED(context);
        Q_UNUSED(changed);
    }
};

} // namespace tollix
