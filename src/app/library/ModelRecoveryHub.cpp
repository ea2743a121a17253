#include "app/library/ModelRecoveryHub.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/library/LibraryHealthController.h"

namespace tollix {

const QList<Session> &ModelRecoveryHub::sessions() const
{
    return m_model.sessions();
}

void ModelRecoveryHub::setSessions(const QList<Session> &sessions)
{
    m_model.setSessions(sessions);
}

const QList<BugCapture> &ModelRecoveryHub::bugs() const
{
    return m_model.bugs();
}

std::optional<BugCapture> ModelRecoveryHub::bug(const QUuid &id) const
{
    return m_model.bug(id);
}

std::optional<Session> ModelRecoveryHub::session(const QUuid &id) const
{
    return m_model.session(id);
}

void ModelRecoveryHub::settleSavedCapture(const BugCapture &capture)
{
    m_model.settleSavedCapture(capture);
}

void ModelRecoveryHub::setBugStatus(const QUuid &id, const BugStatus &status)
{
    m_model.setBugStatus(id, status);
}

void ModelRecoveryHub::queueAnalysis(const QUuid &id)
{
    m_model.analysis().queueAnalysis(id);
}

void ModelRecoveryHub::keepSessionUnsaved(const QUuid &id)
{
    m_model.libraryHealth().keepSessionUnsaved(id);
}

void ModelRecoveryHub::addPendingCaptures(qint64 change)
{
    m_model.setPendingCaptureCount(m_model.pendingCaptureCount() + change);
}

} // namespace tollix
