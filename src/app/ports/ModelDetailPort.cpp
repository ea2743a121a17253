#include "app/ports/ModelDetailPort.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"

#include "app/AppModel.h"
#include "app/filing/FilingController.h"
#include "app/library/BugFilesController.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QPointer>

namespace tollix {

namespace {

QCoro::Task<void> runLoadEvents(QPointer<AppModel> model, BugCapture capture)
{
    if (!model)
        co_return;
    co_await model->captureEvents().loadEvents(capture);
}

} // namespace

ModelDetailPort::ModelDetailPort(AppModel &model, QObject *parent)
    : DetailPort(parent), m_model(model)
{
    connect(&model.library(), &CaptureLibrary::bugsChanged, this, &DetailPort::capturesChanged);
    connect(&model.captureEvents(), &CaptureEventsController::eventCacheChanged, this,
            &DetailPort::eventsChanged);
    connect(&model, &AppModel::cinemaModeChanged, this, &DetailPort::cinemaModeChanged);
}

std::optional<BugCapture> ModelDetailPort::capture(const QUuid &id) const
{
    return m_model.library().bug(id);
}

void ModelDetailPort::updateCapture(const BugCapture &capture)
{
    m_model.library().updateBug(capture);
}

QList<InputEvent> ModelDetailPort::events(const QUuid &id) const
{
    return m_model.captureEvents().eventCache().value(id);
}

void ModelDetailPort::loadEvents(const BugCapture &capture)
{
    runLoadEvents(&m_model, capture);
}

std::optional<QString> ModelDetailPort::sessionName(const BugCapture &capture) const
{
    if (const auto session = m_model.library().session(capture.sessionID))
        return session->name;
    return std::nullopt;
}

std::optional<QString> ModelDetailPort::clipPath(const BugCapture &capture) const
{
    if (!capture.clip)
        return std::nullopt;
    const auto session = m_model.library().session(capture.sessionID);
    if (!session)
        return std::nullopt;
    return m_model.store().clipURL(capture, *session);
}

std::optional<IssueProvider> ModelDetailPort::tracker(const BugCapture &capture) const
{
    if (const auto session = m_model.library().session(capture.sessionID)) {
        if (const auto project = m_model.library().projectForSession(*session))
            return project->issueProvider;
    }
    return std::nullopt;
}

double ModelDetailPort::postRollSeconds() const
{
    return m_model.settings().postRollSeconds();
}

void ModelDetailPort::setTrim(const QUuid &id, double start, double end)
{
    m_model.bugFiles().setTrim(id, start, end);
}

QCoro::Task<IssueLink> ModelDetailPort::fileIssue(QUuid id)
{
    return m_model.filing().fileIssue(id);
}

QString ModelDetailPort::filingFailureText(const std::exception_ptr &failure) const
{
    return FilingController::filingFailureText(failure);
}

void ModelDetailPort::showIntegrationsSettings()
{
    m_model.setSettingsTab(SettingsTab::integrations);
}

bool ModelDetailPort::cinemaMode() const
{
    return m_model.cinemaMode();
}

void ModelDetailPort::setCinemaMode(bool on)
{
    m_model.setCinemaMode(on);
}

} // namespace tollix
