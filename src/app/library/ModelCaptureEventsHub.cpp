#include "app/library/ModelCaptureEventsHub.h"

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"

namespace tollix {

std::optional<BugCapture> ModelCaptureEventsHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

std::optional<Session> ModelCaptureEventsHub::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

} // namespace tollix
