#include "app/recording/ActiveRecording.h"

#include "app/library/CaptureLibrary.h"

namespace tollix {

std::optional<QUuid> ActiveRecording::projectID(const CaptureLibrary &library) const
{
    if (!m_activeSessionID)
        return std::nullopt;
    const auto recording = library.session(*m_activeSessionID);
    if (!recording)
        return std::nullopt;
    const auto project = library.projectForSession(*recording);
    if (!project)
        return std::nullopt;
    return project->id;
}

} // namespace tollix
