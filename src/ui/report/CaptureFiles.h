#pragma once

#include "app/library/CaptureLibrary.h"
#include "storage/LibraryStore.h"

#include <QString>

#include <optional>

namespace tollix {

// Where a capture's own files lie in the library, whether or not they
// exist: what the panels show of a capture besides its record. Of a whole
// capture or a listed one.
namespace CaptureFiles {

// The clip; none without a clip or a session.
template<class Capture>
std::optional<QString> clipPath(const CaptureLibrary &library, const Capture &capture)
{
    const auto session = library.session(capture.sessionID);
    if (!session)
        return std::nullopt;
    return library.store().clipURL(capture, *session);
}

// The thumbnail; none without one or a session, or when its stored name is
// not one plain name.
template<class Capture>
std::optional<QString> thumbnailPath(const CaptureLibrary &library, const Capture &capture)
{
    if (!capture.thumbnailFileName)
        return std::nullopt;
    const auto session = library.session(capture.sessionID);
    if (!session)
        return std::nullopt;
    return library.store().bugFile(capture, *session, *capture.thumbnailFileName);
}

} // namespace CaptureFiles

} // namespace tollix
