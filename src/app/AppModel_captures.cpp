#include "app/AppModel.h"

namespace tollix {

void AppModel::forgetDeletedBug(const QUuid &id)
{
    if (m_notchSeenBugIDs.remove(id))
        emit notchSeenBugIDsChanged();
}

} // namespace tollix
