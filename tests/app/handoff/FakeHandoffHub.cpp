#include "handoff/FakeHandoffHub.h"
#include "support/FindByID.h"

#include "trackers/markdown/IssueMarkdown.h"

#include <QUrl>

namespace tollix::test {

QList<const BugCapture *> FakeHandoffHub::pendingHandoffs(bool includeAll) const
{
    return pendingQueue(m_bugs, includeAll);
}

std::optional<BugCapture> FakeHandoffHub::bug(const QUuid &id) const
{
    return test::withID(m_bugs, id);
}

const Session *FakeHandoffHub::session(const QUuid &id) const
{
    for (const Session &session : m_sessions)
        if (session.id == id)
            return &session;
    return nullptr;
}

std::optional<QString> FakeHandoffHub::handoffMarkdown(const QUuid &id) const
{
    const auto capture = bug(id);
    if (!capture)
        return std::nullopt;
    std::optional<QUrl> clip;
    if (const Session *owner = session(capture->sessionID))
        if (const auto path = m_store.clipURL(*capture, *owner))
            clip = QUrl::fromLocalFile(*path);
    return IssueMarkdown::agentBrief(*capture, clip, {});
}

std::optional<QString> FakeHandoffHub::updateBug(const BugCapture &capture)
{
    if (!bug(capture.id))
        return QStringLiteral("The bug is no longer in the library.");
    for (BugCapture &kept : m_bugs)
        if (kept.id == capture.id)
            kept = capture;
    m_revision.advance();
    const Session *owner = session(capture.sessionID);
    if (!owner)
        return QStringLiteral("The capture's session is gone.");
    try {
        m_store.saveBug(capture, *owner);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

std::optional<Project> FakeHandoffHub::projectOfCapture(const BugCapture &capture) const
{
    const Session *owner = session(capture.sessionID);
    if (!owner || m_projects.isEmpty())
        return std::nullopt;
    for (const Project &project : m_projects)
        if (owner->projectID == project.id)
            return project;
    return m_projects.first();
}

void FakeHandoffHub::replaceBug(const BugCapture &capture)
{
    updateBug(capture);
}

void FakeHandoffHub::reportProblem(const FixableProblem &problem)
{
    m_problems.insert(problem.key, problem);
}

void FakeHandoffHub::setBugs(const QList<BugCapture> &bugs)
{
    m_bugs = bugs;
    m_revision.advance();
}

void FakeHandoffHub::setSessions(const QList<Session> &sessions)
{
    m_sessions = sessions;
    m_revision.advance();
}

} // namespace tollix::test
