#include "app/library/BugBinding.h"

#include "app/library/BugEditsController.h"

namespace tollix {

BugBinding::BugBinding(BugEditsController *edits, QUuid id) : m_edits(edits), m_id(id) {}

BugCapture BugBinding::get() const
{
    if (m_edits)
        return m_edits->bugForBinding(m_id);
    BugCapture blank;
    blank.id = QUuid::createUuid();
    blank.sessionID = QUuid::createUuid();
    blank.createdAt = QDateTime::currentDateTimeUtc();
    return blank;
}

void BugBinding::set(const BugCapture &capture) const
{
    if (m_edits)
        m_edits->setBugFromBinding(capture);
}

} // namespace tollix
