#include "ui/bugs/BugsWindowRules.h"

#include "app/ports/BugsPort.h"

namespace tollix {

namespace {

std::optional<Project> shownProject(const BugsPort &port)
{
    if (std::optional<Project> selected = port.projectWithID(port.selectedProjectID()))
        return selected;
    return port.activeProject();
}

} // namespace

QList<FixableProblem>
BugsWindowRules::banners(const QMap<FixableProblem::Key, FixableProblem> &problems)
{
    // The map orders its keys as they are declared.
    return problems.values();
}

std::optional<QUuid> BugsWindowRules::shownProjectID(const BugsPort &port)
{
    const std::optional<Project> project = shownProject(port);
    return project ? std::optional<QUuid>(project->id) : std::nullopt;
}

std::optional<QUuid> BugsWindowRules::detailBugID(const BugsPort &port)
{
    const std::optional<QUuid> &selected = port.selectedBugID();
    if (selected && port.bugInPlace(*selected))
        return selected;
    return std::nullopt;
}

bool BugsWindowRules::keepsSelectedBug(const BugsPort &port)
{
    const std::optional<Project> project = shownProject(port);
    if (!project)
        return true;
    const std::optional<QUuid> &selected = port.selectedBugID();
    const BugCapture *capture = selected ? port.bugInPlace(*selected) : nullptr;
    if (!capture)
        return true;
    const std::optional<Session> session = port.session(capture->sessionID);
    const std::optional<Project> owner = session ? port.projectForSession(*session) : std::nullopt;
    return owner && owner->id == project->id;
}

} // namespace tollix
