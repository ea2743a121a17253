#include "ui/bugs/ProjectCaptureCounts.h"

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"

namespace tollix {

ProjectCaptureCounts::ProjectCaptureCounts(const CaptureLibrary &library,
                                           const BugListController &bugList, QObject *parent)
    : QObject(parent), m_library(library), m_bugList(bugList),
      m_changes(library, {[this](const QUuid &, qsizetype position) { placed(position); },
                          [this](const QUuid &id) { uncount(id); }, [this] { m_stale = true; }})
{
    // Which project a session's captures count for.
    for (auto changed : {&CaptureLibrary::sessionsChanged, &CaptureLibrary::projectsChanged})
        connect(&library, changed, this, [this] { m_stale = true; });
}

const QHash<QUuid, qsizetype> &ProjectCaptureCounts::counts() const
{
    if (m_stale)
        countAll();
    return m_counts;
}

void ProjectCaptureCounts::placed(qsizetype position)
{
    if (m_stale)
        return;
    const CaptureSummary &capture = m_library.bugs().at(position);
    uncount(capture.id);
    count(capture);
}

void ProjectCaptureCounts::countAll() const
{
    m_stale = false;
    m_counts.clear();
    m_projectOfCounted.clear();
    m_projectOfSession = m_bugList.projectOfEachSession();
    m_projectOfCounted.reserve(m_library.bugs().size());
    for (const CaptureSummary &capture : m_library.bugs())
        count(capture);
}

void ProjectCaptureCounts::count(const CaptureSummary &capture) const
{
    if (!BugListController::isVisible(capture))
        return;
    const auto project = m_projectOfSession.constFind(capture.sessionID);
    if (project == m_projectOfSession.cend())
        return;
    ++m_counts[*project];
    m_projectOfCounted.insert(capture.id, *project);
}

void ProjectCaptureCounts::uncount(const QUuid &id) const
{
    const auto counted = m_projectOfCounted.constFind(id);
    if (m_stale || counted == m_projectOfCounted.cend())
        return;
    const QUuid project = *counted;
    m_projectOfCounted.erase(counted);
    // A project without captures has no entry, as in a full count.
    if (--m_counts[project] == 0)
        m_counts.remove(project);
}

} // namespace tollix
