#include "app/projects/ModelProjectsHub.h"

#include "app/AppModel.h"
#include "app/library/BugListController.h"
#include "app/library/LibraryHealthController.h"
#include "app/problems/ProblemsController.h"
#include "model/AppLog.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

namespace tollix {

std::optional<QUuid> ModelProjectsHub::recordingProjectID() const
{
    return m_model.bugList().recordingProjectID();
}

std::optional<QString> ModelProjectsHub::moveSessions(const QUuid &from, const QUuid &to)
{
    bool moved = false;
    std::optional<QString> failure;
    for (Session &session : m_model.m_sessions) {
        if (session.projectID != from)
            continue;
        session.projectID = to;
        moved = true;
        try {
            m_model.m_store.saveSession(session);
        } catch (const LibraryError &error) {
            // Unwritten, its captures would belong to no project after a restart.
            AppLog::store().error(QStringLiteral("Moving session %1 failed: %2"), session.name,
                                  error.description());
            m_model.libraryHealth().keepSessionUnsaved(session.id);
            failure = error.description();
        }
    }
    if (moved)
        emit m_model.sessionsChanged();
    return failure;
}

void ModelProjectsHub::scheduleUnsavedRetry()
{
    m_model.libraryHealth().scheduleUnsavedRetry();
}

void ModelProjectsHub::retryUnsavedWrites()
{
    m_model.libraryHealth().retryUnsavedWrites();
}

void ModelProjectsHub::reportLibraryWriteFailure(const QString &message)
{
    m_model.fixableProblems().reportLibraryWriteFailure(message);
}

QDateTime ModelProjectsHub::now() const
{
    return m_model.now();
}

} // namespace tollix
