#include "app/AppModel.h"

#include "storage/LibraryStore.h"

namespace tollix {

std::optional<QUuid> AppModel::recordingProjectID() const
{
    if (!m_activeSessionID)
        return std::nullopt;
    const auto recording = session(*m_activeSessionID);
    if (!recording)
        return std::nullopt;
    const auto project = projectForSession(*recording);
    if (!project)
        return std::nullopt;
    return project->id;
}

std::optional<QString> AppModel::thumbnailPath(const BugCapture &capture) const
{
    if (!capture.thumbnailFileName)
        return std::nullopt;
    const auto folder = bugFolderURL(capture);
    if (!folder)
        return std::nullopt;
    return *folder + QLatin1Char('/') + *capture.thumbnailFileName;
}

void AppModel::openNewProjectWindow()
{
    emit newProjectWindowRequested();
}

} // namespace tollix
