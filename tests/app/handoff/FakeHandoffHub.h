#pragma once

#include "app/handoff/HandoffHub.h"

#include <QList>
#include <QMap>

namespace tollix::test {

// The rest of the model as the hand-off sees it, over a real library folder:
// captures, sessions and projects in memory, every change of a capture
// written as its bug.json, problems kept by key.
class FakeHandoffHub final : public HandoffHub
{
public:
    explicit FakeHandoffHub(const LibraryStore &store) : m_store(store) {}

    QList<const BugCapture *> pendingHandoffs(bool includeAll) const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    const Session *session(const QUuid &id) const override;
    std::optional<QString> handoffMarkdown(const QUuid &id) const override;
    const LibraryStore &store() const override { return m_store; }
    std::optional<QString> updateBug(const BugCapture &capture) override;
    const HandoffRevision *revision() const override { return &m_revision; }
    std::optional<Project> projectOfCapture(const BugCapture &capture) const override;
    void replaceBug(const BugCapture &capture) override;
    void reportProblem(const FixableProblem &problem) override;
    void clearProblem(FixableProblem::Key key) override { m_problems.remove(key); }

    const QList<BugCapture> &bugs() const { return m_bugs; }
    void setBugs(const QList<BugCapture> &bugs);
    void setSessions(const QList<Session> &sessions);
    // The first project also holds the sessions of none or of a gone one.
    void setProjects(const QList<Project> &projects) { m_projects = projects; }
    const QMap<FixableProblem::Key, FixableProblem> &problems() const { return m_problems; }

private:
    const LibraryStore &m_store;
    QList<BugCapture> m_bugs;
    QList<Session> m_sessions;
    QList<Project> m_projects;
    QMap<FixableProblem::Key, FixableProblem> m_problems;
    HandoffRevision m_revision;
};

} // namespace tollix::test
