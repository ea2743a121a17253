#include "app/AppHandoffCaptures.h"

#include "app/AppModel.h"

namespace tollix {

QList<BugCapture> AppHandoffCaptures::pendingHandoffs(bool includeAll) const
{
    return m_model.pendingHandoffs(includeAll);
}

std::optional<BugCapture> AppHandoffCaptures::bug(const QUuid &id) const
{
    return m_model.bug(id);
}

std::optional<Session> AppHandoffCaptures::session(const QUuid &id) const
{
    return m_model.session(id);
}

std::optional<QString> AppHandoffCaptures::handoffMarkdown(const QUuid &id) const
{
    return m_model.handoffMarkdown(id);
}

const LibraryStore &AppHandoffCaptures::store() const
{
    return m_model.store();
}

std::optional<QString> AppHandoffCaptures::updateBug(const BugCapture &capture)
{
    return m_model.updateBugForAgent(capture);
}

} // namespace tollix
