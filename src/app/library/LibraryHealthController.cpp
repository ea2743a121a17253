#include "app/library/LibraryHealthController.h"

#include "app/problems/ProblemsController.h"
#include "storage/LibraryStore.h"

#include <QFileInfo>

namespace tollix {

LibraryHealthController::LibraryHealthController(const LibraryStore &store,
                                                 ProblemsController &problems)
    : m_store(store), m_problems(problems)
{}

void LibraryHealthController::setUnreadableFiles(const QList<UnreadableFile> &files)
{
    m_unreadableFiles.clear();
    for (const UnreadableFile &file : files)
        m_unreadableFiles.append(file.path + QStringLiteral(" (") + file.reason + u')');
}

void LibraryHealthController::noteDamagedSettings(const QString &keptAt)
{
    m_damagedSettingsKeptAt = keptAt;
    if (m_shown)
        showLibraryHealth();
}

void LibraryHealthController::showLibraryHealth()
{
    m_shown = true;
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

void LibraryHealthController::recordingWritesChanged(const std::optional<QString> &failure)
{
    if (failure)
        m_problems.reportProblem(FixableProblem::recordingNotSaved(*failure), true, 10);
    else if (m_problems.problems().contains(FixableProblem::Key::recordingStorage))
        m_problems.clearProblem(FixableProblem::Key::recordingStorage);
}

} // namespace tollix
