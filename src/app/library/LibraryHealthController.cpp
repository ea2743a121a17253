#include "app/library/LibraryHealthController.h"

#include "app/library/LibraryHealthHub.h"
#include "app/problems/ProblemsController.h"
#include "model/AppLog.h"
#include "platform/clock/TimerSource.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QFileInfo>

namespace tollix {

LibraryHealthController::LibraryHealthController(LibraryHealthHub &hub, const LibraryStore &store,
                                                 ProblemsController &problems,
                                                 platform::TimerSource &timers)
    : m_hub(hub), m_store(store), m_problems(problems), m_timers(timers)
{}

LibraryHealthController::~LibraryHealthController() = default;

void LibraryHealthController::setUnreadableFiles(const QList<UnreadableFile> &files)
{
    m_unreadableFiles.clear();
    for (const UnreadableFile &file : files)
        m_unreadableFiles.append(file.path + QStringLiteral(" (") + file.reason + u')');
}

void LibraryHealthController::noteDamagedSettings(const QString &keptAt)
{
    m_damagedSettingsKeptAt = keptAt;
    if (m_hub.hasStartedUp())
        showLibraryHealth();
}

void LibraryHealthController::showLibraryHealth()
{
    if (const std::optional<qint64> &newer = m_store.newerSchemaVersion())
        m_problems.reportProblem(FixableProblem::newerLibrary(*newer), true, 10);

    QStringList lines = m_unreadableFiles;
    if (m_damagedSettingsKeptAt)
        lines.append(QStringLiteral("the settings file, kept as %1 while Tollix starts from its "
                                    "default settings")
                         .arg(QFileInfo(*m_damagedSettingsKeptAt).fileName()));
    if (!lines.isEmpty())
        m_problems.reportProblem(FixableProblem::unreadableFiles(lines), true, 10);
}

bool LibraryHealthController::writeBug(const BugCapture &capture, QString *error)
{
    const auto owner = m_hub.session(capture.sessionID);
    if (!owner) {
        // Nothing to wait for: no later write would find the session either.
        *error = QStringLiteral("its recording session is not in the library");
        return false;
    }
    try {
        m_store.saveBug(capture, *owner);
        m_unsavedBugIDs.remove(capture.id);
        return true;
    } catch (const LibraryError &failure) {
        *error = failure.description();
        m_unsavedBugIDs.insert(capture.id);
        scheduleUnsavedRetry();
        return false;
    }
}

void LibraryHealthController::keepSessionUnsaved(const QUuid &id)
{
    m_unsavedSessionIDs.insert(id);
    scheduleUnsavedRetry();
}

void LibraryHealthController::scheduleUnsavedRetry()
{
    // A library that is only read never takes a write: trying again would
    // only fail again.
    if (m_store.isReadOnly() || (m_unsavedRetry && m_unsavedRetry->isPending()))
        return;
    m_unsavedRetry = m_timers.schedule(unsavedRetrySeconds, [this] { retryUnsavedWrites(); });
}

bool LibraryHealthController::retryUnsavedWrites()
{
    if (m_unsavedRetry)
        m_unsavedRetry->cancel();
    // Each is written as it is now; one whose record has gone meanwhile has
    // nothing left to write. The problem shown already says why they wait.
    for (const QUuid &id : QSet<QUuid>(m_unsavedBugIDs)) {
        QString error;
        if (const auto current = m_hub.bug(id))
            (void)writeBug(*current, &error);
        else
            m_unsavedBugIDs.remove(id);
    }
    for (const QUuid &id : QSet<QUuid>(m_unsavedSessionIDs)) {
        try {
            if (const auto current = m_hub.session(id))
                m_store.saveSession(*current);
            m_unsavedSessionIDs.remove(id);
        } catch (const LibraryError &) {
        }
    }
    const bool projectsSaved = m_hub.retryUnsavedProjects();
    const bool done = m_unsavedBugIDs.isEmpty() && m_unsavedSessionIDs.isEmpty() && projectsSaved;
    if (done) {
        if (m_problems.problems().contains(FixableProblem::Key::library)) {
            AppLog::store().info(QStringLiteral("Everything unsaved is written now"));
            m_problems.clearProblem(FixableProblem::Key::library);
        }
    } else {
        scheduleUnsavedRetry();
    }
    return done;
}

void LibraryHealthController::recordingWritesChanged(const std::optional<QString> &failure)
{
    if (failure)
        m_problems.reportProblem(FixableProblem::recordingNotSaved(*failure), true, 10);
    else if (m_problems.problems().contains(FixableProblem::Key::recordingStorage))
        m_problems.clearProblem(FixableProblem::Key::recordingStorage);
}

} // namespace tollix
