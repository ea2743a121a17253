#pragma once

#include "model/IssueProvider.h"
#include "model/NewProjectChoices.h"
#include "model/Project.h"

#include <QList>
#include <QMap>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class TrackerClient;

// What the setup window and the new-project window ask beyond the library,
// the settings and the controllers they take: the agent check, the
// trackers' connections, and the sources a project can record. Main thread.
class SetupPort
{
public:
    virtual ~SetupPort() = default;

    // A stored AI credential or the chosen agent may have changed.
    virtual void recheckAIProvider() = 0;

    // The project's tracker when it is connected, else GitHub when GitHub is.
    virtual std::optional<IssueProvider>
    connectedTracker(const std::optional<Project> &project) const = 0;
    // Whether the tracker's stored credential can file, as last read.
    virtual bool isTrackerConnected(IssueProvider tracker) const = 0;
    // Calls changed whenever the connections above may have changed, while
    // context lives. Connections that never change need not call it.
    virtual void watchConnections(QObject *context, std::function<void()> changed)
    {
        Q_UNUSED(context);
        Q_UNUSED(changed);
    }
    // A client from the stored credential. Throws TrackerError.
    virtual QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(IssueProvider tracker) = 0;
    // A failure's text with secrets taken out, fit to show.
    virtual QString redactedFailure(const QString &text) const = 0;

    // The displays, windows, applications and the given browser tabs a
    // project can record, by kind.
    virtual QMap<RecordingSourceKind, QList<RecordingSourceOption>>
    loadCaptureSourceChoices(const QList<BrowserTab> &tabs) = 0;
};

} // namespace tollix
