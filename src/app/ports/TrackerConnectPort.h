#pragma once

#include "model/IssueProvider.h"
#include "model/Project.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class AppSettings;
class TrackerClient;
class TrackerCredentialStore;

// What the tracker connect sheet asks of the model: the projects, the
// settings, the stored credentials and the tracker clients built from
// them. Main thread.
class TrackerConnectPort
{
public:
    virtual ~TrackerConnectPort() = default;

    virtual AppSettings &settings() = 0;
    virtual const QList<Project> &projects() const = 0;
    virtual std::optional<Project> activeProject() const = 0;
    // Changes the project and stores the project list; nothing when it is
    // gone.
    virtual void editProject(const QUuid &id, const std::function<void(Project &)> &change) = 0;
    virtual void setIssueTracker(IssueProvider provider, const QUuid &projectID) = 0;

    // Whether the tracker's stored credential reads back.
    virtual bool isTrackerConnected(IssueProvider tracker) const = 0;
    virtual std::shared_ptr<const TrackerCredentialStore> trackerCredentialStore() const = 0;
    // A client from the stored credential. Throws TrackerError.
    virtual QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(IssueProvider tracker) = 0;
    // Deletes the stored connection; the keyring's reason when it refuses.
    virtual std::optional<QString> disconnectTracker(IssueProvider tracker) = 0;
    // A failure's text with secrets taken out, fit to show.
    virtual QString redactedFailure(const QString &text) const = 0;
};

} // namespace tollix
