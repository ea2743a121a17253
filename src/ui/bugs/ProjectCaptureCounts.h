#pragma once

#include "model/CaptureSummary.h"
#include "ui/bugs/SingleCaptureChanges.h"

#include <QHash>
#include <QObject>
#include <QUuid>

namespace tollix {

class BugListController;
class CaptureLibrary;

// The number of visible captures of each project, as the project sidebar
// shows them. A capture added, replaced or removed alone moves the counts by
// its own share; any other change of the captures, the sessions or the
// projects counts everything again on the next read. A library may hold
// tens of thousands of captures, and a test session changes them one at a
// time.
class ProjectCaptureCounts final : public QObject
{
    Q_OBJECT

public:
    ProjectCaptureCounts(const CaptureLibrary &library, const BugListController &bugList,
                         QObject *parent = nullptr);

    // The visible captures of each project that has any.
    const QHash<QUuid, qsizetype> &counts() const;

private:
    void placed(qsizetype position);
    void countAll() const;
    // Adds the capture to its project's count when the sidebar counts it.
    void count(const CaptureSummary &capture) const;
    // Takes back what the capture added.
    void uncount(const QUuid &id) const;

    const CaptureLibrary &m_library;
    const BugListController &m_bugList;
    SingleCaptureChanges m_changes;
    mutable bool m_stale = true;
    mutable QHash<QUuid, qsizetype> m_counts;
    // The project each counted capture adds to: a change takes back what the
    // capture added before, whatever it has become.
    mutable QHash<QUuid, QUuid> m_projectOfCounted;
    mutable QHash<QUuid, QUuid> m_projectOfSession;
};

} // namespace tollix
