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

class LibraryStore;
class ProblemsController;
struct UnreadableFile;

// What the library could not give or take: files left alone at start, a
// library from a newer version, a damaged settings file and a rolling
// recording that cannot write. Each shows as a problem. (Writes that wait
// for room on the disk are the capture library's.) Main thread.
class LibraryHealthController
{
public:
    LibraryHealthController(const LibraryStore &store, ProblemsController &problems);

    // What the start-up load left alone, one line each ("Sessions/…/bug.json
    // (not valid JSON)"); start-up shows them as one problem.
    const QStringList &unreadableFiles() const { return m_unreadableFiles; }
    void setUnreadableFiles(const QList<UnreadableFile> &files);
    // The settings file could not be read; it was kept at keptAt and the
    // settings start from their defaults. Named in the same problem, shown
    // at once when start-up has shown the library's health already.
    void noteDamagedSettings(const QString &keptAt);
    // Shows a newer library, the unreadable files and a damaged settings
    // file as problems; start-up does once it has read the library.
    void showLibraryHealth();

    // The rolling recording cannot write its segments (failure), or writes
    // again (none): the recording problem comes and goes with it.
    void recordingWritesChanged(const std::optional<QString> &failure);

private:
    const LibraryStore &m_store;
    ProblemsController &m_problems;

    QStringList m_unreadableFiles;
    std::optional<QString> m_damagedSettingsKeptAt;
    bool m_shown = false;
};

} // namespace tollix
