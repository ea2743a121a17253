#pragma once

#include "model/BugCapture.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

namespace tollix {

class LibraryHealthHub;
class LibraryStore;
class ProblemsController;
struct UnreadableFile;

namespace platform {
class ScheduledCall;
class TimerSource;
} // namespace platform

// What the library could not give or take: files left alone at start, a
// library from a newer version, a damaged settings file, writes that wait
// for room on the disk, and a rolling recording that cannot write. Each
// shows as a problem. Main thread.
class LibraryHealthController
{
public:
    LibraryHealthController(LibraryHealthHub &hub, const LibraryStore &store,
                            ProblemsController &problems, platform::TimerSource &timers);
    ~LibraryHealthController();

    // What the start-up load left alone, one line each ("Sessions/…/bug.json
    // (not valid JSON)"); start-up shows them as one problem.
    const QStringList &unreadableFiles() const { return m_unreadableFiles; }
    void setUnreadableFiles(const QList<UnreadableFile> &files);
    // The settings file could not be read; it was kept at keptAt and the
    // settings start from their defaults. Named in the same problem.
    void noteDamagedSettings(const QString &keptAt);
    // Shows a newer library, the unreadable files and a damaged settings
    // file as problems.
    void showLibraryHealth();

    // Captures whose newest state is only in memory: its write failed (a
    // full disk). A write that failed is tried again with the next write,
    // every unsavedRetrySeconds while one is left, and at quit.
    const QSet<QUuid> &unsavedBugIDs() const { return m_unsavedBugIDs; }
    static constexpr double unsavedRetrySeconds = 5;
    // Writes one capture's bug.json; on failure keeps it unsaved and gives
    // why in error.
    bool writeBug(const BugCapture &capture, QString *error);
    // A session whose session.json could not be written: tried again later.
    void keepSessionUnsaved(const QUuid &id);
    void scheduleUnsavedRetry();
    // Writes everything that is unsaved again; true when nothing is left.
    bool retryUnsavedWrites();

    // The rolling recording cannot write its segments (failure), or writes
    // again (none): the recording problem comes and goes with it.
    void recordingWritesChanged(const std::optional<QString> &failure);

private:
    LibraryHealthHub &m_hub;
    const LibraryStore &m_store;
    ProblemsController &m_problems;
    platform::TimerSource &m_timers;

    QStringList m_unreadableFiles;
    std::optional<QString> m_damagedSettingsKeptAt;
    QSet<QUuid> m_unsavedBugIDs;
    QSet<QUuid> m_unsavedSessionIDs;
    // Cancelled with the controller.
    std::shared_ptr<platform::ScheduledCall> m_unsavedRetry;
};

} // namespace tollix
