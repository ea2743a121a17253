#include "app/browser/ModelBrowserCaptureHub.h"

#include "app/AppModel.h"
#include "app/marking/MarkingController.h"
#include "app/problems/ProblemsController.h"

namespace tollix {

RecordingState ModelBrowserCaptureHub::recordingState() const
{
    return m_model.recordingState();
}

std::optional<QUuid> ModelBrowserCaptureHub::activeSessionID() const
{
    return m_model.activeSessionID();
}

std::optional<CaptureSource> ModelBrowserCaptureHub::activeSource() const
{
    return m_model.activeSource();
}

bool ModelBrowserCaptureHub::browserConnected() const
{
    return m_model.browserConnected();
}

void ModelBrowserCaptureHub::setBrowserConnected(bool connected)
{
    m_model.setBrowserConnected(connected);
}

void ModelBrowserCaptureHub::setCdpTabs(qint64 tabs)
{
    m_model.setCdpTabs(tabs);
}

double ModelBrowserCaptureHub::lastAutoMarkHost() const
{
    return m_model.lastAutoMarkHost();
}

void ModelBrowserCaptureHub::setLastAutoMarkHost(double host)
{
    m_model.setLastAutoMarkHost(host);
}

void ModelBrowserCaptureHub::markBug(const MarkRequest &request)
{
    m_model.marking().markBug(request);
}

void ModelBrowserCaptureHub::reportProblem(const FixableProblem &problem)
{
    m_model.fixableProblems().reportProblem(problem, true, 10);
}

void ModelBrowserCaptureHub::clearProblem(FixableProblem::Key key)
{
    m_model.fixableProblems().clearProblem(key);
}

} // namespace tollix
