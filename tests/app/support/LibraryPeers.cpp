#include "support/LibraryPeers.h"

#include "app/library/BugFilesController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"

namespace tollix::test {

struct LibraryPeers::Controllers
{
    Controllers(CaptureLibrary &library, ProblemsController &problems, AppSettings &settings)
        : captureEvents(library, library.store()),
          bugFiles(library, problems, captureEvents, library.store(), settings, {})
    {}

    CaptureEventsController captureEvents;
    BugFilesController bugFiles;
};

LibraryPeers::LibraryPeers(CaptureLibrary &library, ProblemsController &problems,
                           AppSettings &settings)
    : m_controllers(std::make_unique<Controllers>(library, problems, settings))
{}

LibraryPeers::~LibraryPeers() = default;

CaptureEventsController &LibraryPeers::captureEvents() const
{
    return m_controllers->captureEvents;
}

BugFilesController &LibraryPeers::bugFiles() const
{
    return m_controllers->bugFiles;
}

} // namespace tollix::test
