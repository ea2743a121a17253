#include "ui/bugs/BugsWindowRules.h"

#include "app/library/CaptureLibrary.h"

namespace tollix {

namespace {

std::optional<Project> shownProject(const CaptureLibrary &library,
                                    const std::optional<QUuid> &selectedProjectID)
{
    if (std::optional<Project> selected = library.projectWithID(selectedProjectID))
        return selected;
    return library.activeProject();
}

} // namespace

QList<FixableProblem>
BugsWindowRules::banners(const QMap<FixableProblem::Key, FixableProblem> &problems)
{
    // The map orders its keys as they are declared.
    return problems.values();
}

std::optional<QUuid> BugsWindowRules::shownProjectID(const CaptureLibrary &library,
                                                     const std::optional<QUuid> &selectedProjectID)
{
    const std::optional<Project> project = shownProject(library, selectedProjectID);
    return project ? std::optional<QUuid>(project->id) : std::nullopt;
}

std::optional<QUuid> BugsWindowRules::detailBugID(const CaptureLibrary &library,
                                                  const std::optional<QUuid> &selectedBugID)
{
    if (selectedBugID && library.bugInPlace(*selectedBugID))
        return selectedBugID;
    return std::nullopt;
}

bool BugsWindowRules::keepsSelectedBug(const CaptureLibrary &library,
                                       const std::optional<QUuid> &selectedProjectID,
                                       const std::optional<QUuid> &selectedBugID)
{
    const std::optional<Project> project = shownProject(library, selectedProjectID);
    if (!project)
        return true;
    const CaptureSummary *capture = selectedBugID ? library.bugInPlace(*selectedBugID) : nullptr;
    if (!capture)
        return true;
    const std::optional<Session> session = library.session(capture->sessionID);
    const std::optional<Project> owner =
        session ? library.projectForSession(*session) : std::nullopt;
    return owner && owner->id == project->id;
}

} // namespace tollix
