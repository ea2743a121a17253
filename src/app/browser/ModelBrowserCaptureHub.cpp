#include "app/browser/ModelBrowserCaptureHub.h"

#include "app/AppModel.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/marking/MarkingController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"

namespace tollix {

RecordingState ModelBrowserCaptureHub::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

std::optional<QUuid> ModelBrowserCaptureHub::activeSessionID() const
{
    return m_model.activeRecording().activeSessionID();
}

std::optional<CaptureSource> ModelBrowserCaptureHub::activeSource() const
{
    return m_model.activeRecording().activeSource();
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
