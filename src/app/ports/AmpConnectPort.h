#pragma once

#include "handoff/AmpInstallation.h"
#include "model/Project.h"

#include <QObject>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace tollix {

class AppSettings;

// What the Amp connect sheet asks of the model. Main thread.
class AmpConnectPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual AppSettings &settings() = 0;
    virtual std::optional<Project> activeProject() const = 0;
    virtual std::optional<Project> project(const QUuid &id) const = 0;
    // Changes the project and stores the project list; nothing when it is
    // gone.
    virtual void editProject(const QUuid &id, const std::function<void(Project &)> &change) = 0;
    // Searches this computer for the amp tool and runs it once, off the main
    // thread. Throws TrackerError with what is wrong and how to fix it.
    virtual QCoro::Task<AmpInstallation> detectAmp() = 0;

signals:
    void projectsChanged();
};

} // namespace tollix
