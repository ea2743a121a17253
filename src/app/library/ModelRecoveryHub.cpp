#include "app/library/ModelRecoveryHub.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/LibraryHealthController.h"
#include "app/marking/MarkingController.h"

namespace tollix {

const QList<Session> &ModelRecoveryHub::sessions() const
{
    return m_model.library().sessions();
}

void ModelRecoveryHub::setSessions(const QList<Session> &sessions)
{
    m_model.library().setSessions(sessions);
}

const QList<BugCapture> &ModelRecoveryHub::bugs() const
{
    return m_model.library().bugs();
}

std::optional<BugCapture> ModelRecoveryHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

std::optional<Session> ModelRecoveryHub::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

void ModelRecoveryHub::settleSavedCapture(const BugCapture &capture)
{
    m_model.marking().settleSavedCapture(capture);
}

void ModelRecoveryHub::setBugStatus(const QUuid &id, const BugStatus &status)
{
    m_model.library().setBugStatus(id, status);
}

void ModelRecoveryHub::queueAnalysis(const QUuid &id)
{
    m_model.analysis().queueAnalysis(id);
}

void ModelRecoveryHub::keepSessionUnsaved(const QUuid &id)
{
    m_model.library().keepSessionUnsaved(id);
}

void ModelRecoveryHub::addPendingCaptures(qint64 change)
{
    m_model.marking().setPendingCaptureCount(m_model.marking().pendingCaptureCount() + change);
}

} // namespace tollix
