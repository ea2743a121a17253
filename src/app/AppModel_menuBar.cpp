#include "app/AppModel.h"

#include "app/AppWindows.h"
#include "model/AppLog.h"
#include "platform/clock/TimerSource.h"
#include "storage/LibraryStore.h"

#include <QStorageInfo>

namespace tollix {

void AppModel::openBugsWindow()
{
    emit bugsWindowRequested();
}

void AppModel::selectBug(const BugCapture &capture)
{
    const std::optional<Session> owner = session(capture.sessionID);
    const std::optional<Project> project = owner ? projectForSession(*owner) : std::nullopt;
    setSelectedProjectID(project ? std::optional<QUuid>(project->id) : std::nullopt);
    setSelectedSessionID(capture.sessionID);
    setSelectedBugID(capture.id);
}

void AppModel::revealBug(const BugCapture &capture)
{
    if (m_services.windows && m_services.windows->revealInLatest(capture))
        return;
    // Without a Latest panel to show it in, the Bugs window does.
    selectBug(capture);
    openBugsWindow();
}

QList<BugCapture> AppModel::savedForLaterBugsInProject(const std::optional<QUuid> &projectID) const
{
    if (!projectID)
        return {};
    QList<BugCapture> saved;
    for (const BugCapture &capture : visibleBugsInProject(*projectID)) {
        if (capture.status.state() == BugStatus::State::savedForLater)
            saved.append(capture);
    }
    return saved;
}

std::optional<qint64> AppModel::availableDiskSpace() const
{
    const QStorageInfo volume(m_store.root());
    if (!volume.isValid() || !volume.isReady())
        return std::nullopt;
    return volume.bytesAvailable();
}

} // namespace tollix
