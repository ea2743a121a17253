#include "app/ports/ModelBrowserErrorsPort.h"

#include "app/AppModel.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/library/CaptureLibrary.h"
#include "app/projects/ProjectsController.h"
#include "storage/AppSettings.h"

namespace tollix {

ModelBrowserErrorsPort::ModelBrowserErrorsPort(AppModel &model, QObject *parent)
    : BrowserErrorsPort(parent), m_model(model)
{
    connect(&model.browserCapture(), &BrowserCaptureController::browserConnectedChanged, this,
            &BrowserErrorsPort::browserConnectedChanged);
    connect(&model.library(), &CaptureLibrary::projectsChanged, this,
            &BrowserErrorsPort::projectsChanged);
}

AppSettings &ModelBrowserErrorsPort::settings() const
{
    return m_model.settings();
}

bool ModelBrowserErrorsPort::browserConnected() const
{
    return m_model.browserCapture().browserConnected();
}

QFuture<std::optional<BrowserStartCommand>> ModelBrowserErrorsPort::startCommand() const
{
    return m_model.browserCapture().startCommand();
}

std::optional<QString> ModelBrowserErrorsPort::projectName(const QUuid &id) const
{
    const auto project = m_model.library().projectWithID(id);
    return project ? std::optional(project->name) : std::nullopt;
}

void ModelBrowserErrorsPort::unmute(const QString &key)
{
    m_model.projectsController().persistMutedErrors(key);
}

void ModelBrowserErrorsPort::unmuteAll()
{
    m_model.settings().changeMutedErrors([](MutedErrors &muted) { muted.keys.clear(); });
}

} // namespace tollix
