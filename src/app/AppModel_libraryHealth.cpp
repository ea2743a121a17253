// What the library could not give or take: files left alone at start, a
// library from a newer version, writes that wait for room on the disk, and
// a rolling recording that cannot write.

#include "app/AppModel.h"

#include "app/ProblemsController.h"
#include "app/ProjectsController.h"
#include "model/AppLog.h"
#include "platform/clock/TimerSource.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QFileInfo>

namespace tollix {

void AppModel::setUnreadableFiles(const QList<UnreadableFile> &files)
{
    m_unreadableFiles.clear();
    for (const UnreadableFile &file : files)
        m_unreadableFiles.append(file.path + QStringLiteral(" (") + file.reason + u')');
}

void AppModel::noteDamagedSettings(const QString &keptAt)
{
    m_damagedSettingsKeptAt = keptAt;
    if (m_hasStartedUp)
        showLibraryHealth();
}

void AppModel::showLibraryHealth()
{
    if (const std::optional<qint64> &newer = m_store.newerSchemaVersion())
        fixableProblems().reportProblem(FixableProblem::newerLibrary(*newer), true, 10);

    QStringList lines = m_unreadableFiles;
    if (m_damagedSettingsKeptAt)
        lines.append(QStringLiteral("the settings file, kept as %1 while Tollix starts from its "
                                    "default settings")
                         .arg(QFileInfo(*m_damagedSettingsKeptAt).fileName()));
    if (!lines.isEmpty())
        fixableProblems().reportProblem(FixableProblem::unreadableFiles(lines), true, 10);
}

bool AppModel::writeBug(const BugCapture &capture, QString *error)
{
    const auto owner = session(capture.sessionID);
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

void AppModel::keepSessionUnsaved(const QUuid &id)
{
    m_unsavedSessionIDs.insert(id);
    scheduleUnsavedRetry();
}

void AppModel::scheduleUnsavedRetry()
{
    // A library that is only read never takes a write: trying again would
    // only fail again.
    if (m_store.isReadOnly() || (m_unsavedRetry && m_unsavedRetry->isPending()))
        return;
    QPointer<AppModel> model(this);
    m_unsavedRetry = m_services.timers->schedule(unsavedRetrySeconds, [model] {
        if (model)
            model->retryUnsavedWrites();
    });
}

bool AppModel::retryUnsavedWrites()
{
    if (m_unsavedRetry)
        m_unsavedRetry->cancel();
    // Each is written as it is now; one whose record has gone meanwhile has
    // nothing left to write. The problem shown already says why they wait.
    for (const QUuid &id : QSet<QUuid>(m_unsavedBugIDs)) {
        QString error;
        if (const auto current = bug(id))
            (void)writeBug(*current, &error);
        else
            m_unsavedBugIDs.remove(id);
    }
    for (const QUuid &id : QSet<QUuid>(m_unsavedSessionIDs)) {
        try {
            if (const auto current = session(id))
                m_store.saveSession(*current);
            m_unsavedSessionIDs.remove(id);
        } catch (const LibraryError &) {
        }
    }
    const bool projectsSaved = projectsController().retryUnsavedSave();
    const bool done = m_unsavedBugIDs.isEmpty() && m_unsavedSessionIDs.isEmpty() && projectsSaved;
    if (done) {
        if (fixableProblems().problems().contains(FixableProblem::Key::library)) {
            AppLog::store().info(QStringLiteral("Everything unsaved is written now"));
            fixableProblems().clearProblem(FixableProblem::Key::library);
        }
    } else {
        scheduleUnsavedRetry();
    }
    return done;
}

void AppModel::recordingWritesChanged(const std::optional<QString> &failure)
{
    if (failure)
        fixableProblems().reportProblem(FixableProblem::recordingNotSaved(*failure), true, 10);
    else if (fixableProblems().problems().contains(FixableProblem::Key::recordingStorage))
        fixableProblems().clearProblem(FixableProblem::Key::recordingStorage);
}

void AppModel::releaseEvents(const QUuid &id)
{
    if (auto task = m_eventLoadTasks.find(id); task != m_eventLoadTasks.end()) {
        task->cancel();
        m_eventLoadTasks.erase(task);
    }
    if (m_eventCache.remove(id))
        emit eventCacheChanged();
}

} // namespace tollix
