#include "app/ports/ModelAmpConnectPort.h"

#include "ai/AgentCLIScanner.h"
#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/projects/ProjectsController.h"
#include "handoff/LineProcessRunner.h"

#include <QDir>

namespace tollix {

ModelAmpConnectPort::ModelAmpConnectPort(AppModel &model, QObject *parent)
    : AmpConnectPort(parent), m_model(model)
{
    connect(&model.library(), &CaptureLibrary::projectsChanged, this,
            &AmpConnectPort::projectsChanged);
}

AppSettings &ModelAmpConnectPort::settings()
{
    return m_model.settings();
}

std::optional<Project> ModelAmpConnectPort::activeProject() const
{
    return m_model.library().activeProject();
}

std::optional<Project> ModelAmpConnectPort::project(const QUuid &id) const
{
    return m_model.library().projectWithID(id);
}

void ModelAmpConnectPort::editProject(const QUuid &id, const std::function<void(Project &)> &change)
{
    m_model.library().editProject(id, change);
}

QCoro::Task<AmpInstallation> ModelAmpConnectPort::detectAmp()
{
    AmpOrbRunner runner;
    // Always searched for: the stored path is what is being replaced.
    runner.locate = [] {
        return AmpInstallation::locate(std::nullopt, AgentCLIScanner::searchPath(),
                                       QDir::homePath());
    };
    runner.runner = std::make_shared<LineProcessRunner>();
    runner.baseEnvironment = [] { return AmpOrbRunner::defaultBaseEnvironment(); };
    co_return co_await AmpInstallation::detect(std::move(runner),
                                               AmpInstallation::defaultInstallScript);
}

} // namespace tollix
