#include "ui/project/ProjectWindowSources.h"

#include "app/library/CaptureLibrary.h"

namespace tollix {

std::optional<QString> captureProjectName(const CaptureLibrary &library,
                                          const CaptureSummary &capture)
{
    if (const std::optional<Session> owner = library.session(capture.sessionID)) {
        if (const std::optional<Project> project = library.projectForSession(*owner))
            return project->name;
    }
    return std::nullopt;
}

} // namespace tollix
