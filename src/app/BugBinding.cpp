#include "app/BugBinding.h"

#include "app/AppModel.h"

namespace tollix {

BugBinding::BugBinding(AppModel *model, QUuid id) : m_model(model), m_id(id) {}

BugCapture BugBinding::get() const
{
    if (m_model)
        return m_model->bugForBinding(m_id);
    BugCapture blank;
    blank.id = QUuid::createUuid();
    blank.sessionID = QUuid::createUuid();
    blank.createdAt = QDateTime::currentDateTimeUtc();
    return blank;
}

void BugBinding::set(const BugCapture &capture) const
{
    if (m_model)
        m_model->setBugFromBinding(capture);
}

} // namespace tollix
