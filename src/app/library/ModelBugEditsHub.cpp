#include "app/library/ModelBugEditsHub.h"

#include "app/AppModel.h"

namespace tollix {

std::optional<BugCapture> ModelBugEditsHub::bug(const QUuid &id) const
{
    return m_model.bug(id);
}

void ModelBugEditsHub::storeBugInPlace(const BugCapture &capture)
{
    m_model.storeBugInPlace(capture);
}

void ModelBugEditsHub::saveBug(const BugCapture &capture)
{
    m_model.saveBug(capture);
}

QDateTime ModelBugEditsHub::now() const
{
    return m_model.now();
}

} // namespace tollix
