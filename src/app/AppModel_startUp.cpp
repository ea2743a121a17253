#include "app/AppModel.h"

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"

#include "app/analysis/AnalysisController.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/library/LibraryHealthController.h"
#include "app/library/RecoveryController.h"
#include "app/permissions/PermissionsController.h"
#include "app/recording/RecordingController.h"
#include "model/AppLog.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tollix {

// What the start-up load reads away from the main thread.
struct LibraryContents
{
    QList<Session> sessions;
    QList<CaptureSummary> captures;
    QList<Project> projects;
    // What was left alone.
    QList<UnreadableFile> unreadable;
};

namespace {

// Reads the whole library; any thread. A stopped read gives nothing.
LibraryContents readLibrary(const LibraryStore &store, std::stop_token stop = {})
{
    LoadedLibrary library = store.load(stop);
    if (stop.stop_requested())
        return {};
    std::optional<UnreadableFile> projectsFile;
    QList<Project> projects = store.loadProjects(&projectsFile);
    if (projectsFile)
        library.unreadable.prepend(*projectsFile);
    return LibraryContents{std::move(library.sessions), std::move(library.captures),
                           std::move(projects), std::move(library.unreadable)};
}

// The load's threads freed the files they parsed into heaps of their own,
// which keep those pages until told otherwise: about a thirtieth of the idle
// memory of a large library. Handed back on a worker, as walking the heaps
// takes a while.
void releaseLoadingHeaps()
{
#ifdef __GLIBC__
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

} // namespace

void AppModel::loadLibraryNow()
{
    const LibraryContents contents = readLibrary(m_store);
    applyLoadedLibrary(contents.sessions, contents.captures, contents.projects);
    libraryHealth().setUnreadableFiles(contents.unreadable);
}

void AppModel::startUp()
{
    if (m_hasStartedUp)
        return;
    setHasStartedUp(true);
    if (m_libraryLoaded) {
        finishStartUp();
        return;
    }
    loadLibraryInBackground();
}

void AppModel::loadLibraryInBackground()
{
    // A child of the model: a model that goes away takes the watcher along,
    // and the result is dropped.
    m_libraryLoad = new QFutureWatcher<LibraryContents>(this);
    recording().setLibraryLoading(true);
    connect(m_libraryLoad, &QFutureWatcherBase::finished, this, [this] {
        {
            // Taken out of the future and let go before start-up goes on: a
            // copy still held when a capture first changes would have that
            // change copy every record of the library.
            const LibraryContents contents = m_libraryLoad->future().takeResult();
            m_libraryLoad->deleteLater();
            m_libraryLoad = nullptr;
            applyLoadedLibrary(contents.sessions, contents.captures, contents.projects);
            recording().setLibraryLoading(false);
            libraryHealth().setUnreadableFiles(contents.unreadable);
        }
        releaseLoadingHeaps();
        finishStartUp();
    });
    // The read has a store of its own: a program quitting meanwhile lets go
    // of the model's, and the thread pool waits for the read after that.
    m_libraryLoad->setFuture(
        QtConcurrent::run([store = m_store, stop = m_libraryLoadStop.get_token()] {
            return readLibrary(store, stop);
        }));
}

void AppModel::applyLoadedLibrary(const QList<Session> &sessions,
                                  const QList<CaptureSummary> &captures,
                                  const QList<Project> &projects)
{
    library().setSessions(sessions);
    library().setBugs(captures);
    library().setProjects(projects);

    // Captures described before this launch never show up as new.
    QSet<QUuid> seen;
    for (const CaptureSummary &capture : captures) {
        if (capture.status.state() == BugStatus::State::analyzed)
            seen.insert(capture.id);
    }
    setNotchSeenBugIDs(seen);
    bugList().setSelectedSessionID(sessions.isEmpty() ? std::nullopt
                                                      : std::optional<QUuid>(sessions.first().id));

    std::optional<QUuid> active;
    const QUuid stored = QUuid::fromString(m_settings.activeProjectID());
    if (!stored.isNull())
        active = stored;
    else if (!projects.isEmpty())
        active = projects.first().id;
    library().setActiveProjectID(active);
    setLibraryLoaded(true);
}

void AppModel::finishStartUp()
{
    // A library that is only read is shown as it is on disk: nothing is
    // closed, emptied or repaired in it.
    const bool writable = !m_store.isReadOnly();
    if (writable) {
        recovery().closeOpenSessions();
        recovery().recoverSavingCaptures();
    }
    permissions().refreshPermissions();
    hotKeys().registerCaptureHotKey();
    analysis().checkAnalysisAgent(true);
    if (writable)
        recovery().repairCaptures();
    libraryHealth().showLibraryHealth();
}

} // namespace tollix
