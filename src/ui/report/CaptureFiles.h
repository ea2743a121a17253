#pragma once

#include "model/BugCapture.h"

#include <QString>

#include <optional>

namespace tollix {

class CaptureLibrary;

// Where a capture's own files lie in the library, whether or not they
// exist: what the panels show of a capture besides its record.
namespace CaptureFiles {

// The clip; none without a clip or a session.
std::optional<QString> clipPath(const CaptureLibrary &library, const BugCapture &capture);
// The thumbnail; none without one or a session, or when its stored name is
// not one plain name.
std::optional<QString> thumbnailPath(const CaptureLibrary &library, const BugCapture &capture);

} // namespace CaptureFiles

} // namespace tollix
