#include "ui/bugs/BugsWindowRules.h"

namespace tollix {

namespace {

std::optional<Project> shownProject(const AppModel &model)
{
    if (std::optional<Project> selected = model.projectWithID(model.selectedProjectID()))
        return selected;
    return model.activeProject();
}

} // namespace

QList<FixableProblem> BugsWindowRules::banners(const ProblemsController::ProblemMap &problems)
{
    // The map orders its keys as they are declared.
    return problems.values();
}

std::optional<QUuid> BugsWindowRules::shownProjectID(const AppModel &model)
{
    const std::optional<Project> project = shownProject(model);
    return project ? std::optional<QUuid>(project->id) : std::nullopt;
}

std::optional<QUuid> BugsWindowRules::detailBugID(const AppModel &model)
{
    const std::optional<QUuid> &selected = model.selectedBugID();
    if (selected && model.bugInPlace(*selected))
        return selected;
    return std::nullopt;
}

bool BugsWindowRules::keepsSelectedBug(const AppModel &model)
{
    const std::optional<Project> project = shownProject(model);
    if (!project)
        return true;
    const std::optional<QUuid> &selected = model.selectedBugID();
    const BugCapture *capture = selected ? model.bugInPlace(*selected) : nullptr;
    if (!capture)
        return true;
    const std::optional<Session> session = model.session(capture->sessionID);
    const std::optional<Project> owner = session ? model.projectForSession(*session) : std::nullopt;
    return owner && owner->id == project->id;
}

} // namespace tollix
