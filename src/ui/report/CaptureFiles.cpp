#include "ui/report/CaptureFiles.h"

#include "app/library/CaptureLibrary.h"
#include "storage/LibraryStore.h"

namespace tollix::CaptureFiles {

std::optional<QString> clipPath(const CaptureLibrary &library, const BugCapture &capture)
{
    const auto session = library.session(capture.sessionID);
    if (!session)
        return std::nullopt;
    return library.store().clipURL(capture, *session);
}

std::optional<QString> thumbnailPath(const CaptureLibrary &library, const BugCapture &capture)
{
    if (!capture.thumbnailFileName)
        return std::nullopt;
    const auto session = library.session(capture.sessionID);
    if (!session)
        return std::nullopt;
    return library.store().bugFile(capture, *session, *capture.thumbnailFileName);
}

} // namespace tollix::CaptureFiles
