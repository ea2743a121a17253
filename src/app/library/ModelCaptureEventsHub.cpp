#include "app/library/ModelCaptureEventsHub.h"

#include "app/AppModel.h"

namespace tollix {

std::optional<BugCapture> ModelCaptureEventsHub::bug(const QUuid &id) const
{
    return m_model.bug(id);
}

std::optional<Session> ModelCaptureEventsHub::session(const QUuid &id) const
{
    return m_model.session(id);
}

} // namespace tollix
