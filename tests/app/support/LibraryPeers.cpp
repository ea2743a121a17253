#include "support/LibraryPeers.h"

#include "app/library/BugFilesController.h"
#include "app/library/BugFilesHub.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureEventsHub.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"

namespace tollix::test {

namespace {

// What the two controllers read of the library, answered by it.
class LibraryAnswers final : public CaptureEventsHub, public BugFilesHub
{
public:
    LibraryAnswers(CaptureLibrary &library, ProblemsController &problems)
        : m_library(library), m_problems(problems)
    {}

    void setEvents(CaptureEventsController *events) { m_events = events; }

    std::optional<BugCapture> bug(const QUuid &id) const override { return m_library.bug(id); }
    std::optional<Session> session(const QUuid &id) const override { return m_library.session(id); }
    std::optional<Project> projectForSession(const Session &session) const override
    {
        return m_library.projectForSession(session);
    }
    void replaceBug(const BugCapture &capture) override { m_library.updateBug(capture); }
    QList<InputEvent> events(const BugCapture &capture) override
    {
        return m_events->events(capture);
    }
    void clearProblem(FixableProblem::Key key) override { m_problems.clearProblem(key); }

private:
    CaptureLibrary &m_library;
    ProblemsController &m_problems;
    CaptureEventsController *m_events = nullptr;
};

} // namespace

struct LibraryPeers::Controllers
{
    Controllers(CaptureLibrary &library, ProblemsController &problems, AppSettings &settings)
        : answers(library, problems), captureEvents(answers, library.store()),
          bugFiles(answers, library.store(), settings, {})
    {
        answers.setEvents(&captureEvents);
    }

    LibraryAnswers answers;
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
