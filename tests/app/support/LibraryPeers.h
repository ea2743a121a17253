#pragma once

#include <memory>

namespace tollix {
class AppSettings;
class BugFilesController;
class CaptureEventsController;
class CaptureLibrary;
class ProblemsController;
} // namespace tollix

namespace tollix::test {

// The real controllers of a capture's events and files over a library, for
// the tests of the controllers that call them (filing, the hand-off,
// analysis).
class LibraryPeers
{
public:
    LibraryPeers(CaptureLibrary &library, ProblemsController &problems, AppSettings &settings);
    ~LibraryPeers();

    CaptureEventsController &captureEvents() const;
    BugFilesController &bugFiles() const;

private:
    struct Controllers;
    std::unique_ptr<Controllers> m_controllers;
};

} // namespace tollix::test
