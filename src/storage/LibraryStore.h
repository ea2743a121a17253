#pragma once

#include "model/BugCapture.h"
#include "model/CaptureSummary.h"
#include "model/InputEvent.h"
#include "model/Project.h"
#include "model/Session.h"
#include "platform/files/FolderDescriptor.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>

namespace tollix {

// A file or folder of the library that was left as it was because it
// could not be read, or is not a real folder inside the library.
struct UnreadableFile
{
    // Relative to the library's root.
    QString path;
    // Why, as a short phrase for the user ("not valid JSON").
    QString reason;

    bool operator==(const UnreadableFile &) const = default;
};

// The sessions and captures found on disk, in display order, and what was
// left alone.
struct LoadedLibrary
{
    QList<Session> sessions;
    // As the library's list keeps them.
    QList<CaptureSummary> captures;
    QList<UnreadableFile> unreadable;
};

// Owns the library folder on disk: where it lives, its layout, its schema
// version, and the shared way record files are encoded and written. Fixed
// after construction, so any thread may use it; it holds no lock and no
// cache, and every write replaces its file atomically.
//
// The library is private to its user: folders are made 0700 and record
// files 0600. Below the root, every folder and file is reached from the
// root's descriptor without following links, so a link planted in the
// library never leads a read, write or removal outside it.
//
// A library whose schema version is newer than this build knows is opened
// read-only: nothing in it is created, written, moved or removed, and every
// write throws.
class LibraryStore
{
public:
    static constexpr int currentSchemaVersion = 2;

    // The record of library.json.
    struct LibraryInfo
    {
        qint64 schemaVersion = 0;
    };

    // Opens (creating and migrating as needed) the library at root, or at
    // TOLLIX_LIBRARY_ROOT, or at the default folder under the user's data
    // folder. Never fails.
    explicit LibraryStore(std::optional<QString> root = std::nullopt);

    const QString &root() const { return m_root; }
    const QString &sessionsDirectory() const { return m_sessionsDirectory; }
    const QString &bufferDirectory() const { return m_bufferDirectory; }

    // The schema version a newer Tollix gave the library; nothing when this
    // build knows it.
    const std::optional<qint64> &newerSchemaVersion() const { return m_newerSchemaVersion; }
    bool isReadOnly() const { return m_newerSchemaVersion.has_value(); }

    // Sessions and captures. Folder names come from the folders on disk;
    // unreadable files and folders that are links are skipped with a log
    // line and listed, nothing is rewritten. A stop asked for ends the read
    // at the next session folder and gives nothing: for a program on its way
    // out.
    LoadedLibrary load(std::stop_token stop = {}) const;

    // The folders of a session and a capture. Absent when a folder name is
    // not one plain name, so a record can never point outside its folder.
    [[nodiscard]] std::optional<QString> sessionFolder(const Session &session) const;
    // Of a whole capture or a listed one.
    template<class Capture>
    [[nodiscard]] std::optional<QString> bugFolderPath(const Capture &capture,
                                                       const Session &session) const
    {
        return bugFolderPath(capture.folderName, session);
    }
    [[nodiscard]] std::optional<QString> bugFolderPath(const QString &folderName,
                                                       const Session &session) const;

    // These throw LibraryError. The folders they make or write into are
    // real folders of the library; one that is a link is refused.
    void ensureSessionFolder(const Session &session) const;
    void bugFolder(const BugCapture &capture, const Session &session) const;
    // Writes session.json.
    void saveSession(const Session &session) const;
    void saveBug(const BugCapture &capture, const Session &session) const;
    void saveEvents(const QList<InputEvent> &events, const BugCapture &capture,
                    const Session &session) const;
    void deleteBugFolder(const BugCapture &capture, const Session &session) const;

    // The readable events of a capture; a missing file gives none.
    QList<InputEvent> loadEvents(const BugCapture &capture, const Session &session) const;
    // Where the clip lies; the file's existence is not checked.
    template<class Capture>
    [[nodiscard]] std::optional<QString> clipURL(const Capture &capture,
                                                 const Session &session) const
    {
        return capture.clip ? bugFile(capture, session, capture.clip->fileName) : std::nullopt;
    }
    // A file of the capture's folder named by a record field, when that
    // name is one plain name.
    template<class Capture>
    [[nodiscard]] std::optional<QString> bugFile(const Capture &capture, const Session &session,
                                                 const QString &fileName) const
    {
        return fileInBugFolder(capture.folderName, session, fileName);
    }
    [[nodiscard]] std::optional<QString> fileInBugFolder(const QString &folderName,
                                                         const Session &session,
                                                         const QString &fileName) const;

    // projects.json. A missing or unreadable file reads as no projects; an
    // unreadable one is described in unreadable when given.
    QList<Project> loadProjects(std::optional<UnreadableFile> *unreadable = nullptr) const;
    // Writes projects.json atomically; throws LibraryError. A file that
    // exists but cannot be read is first moved aside, never overwritten.
    void saveProjects(const QList<Project> &projects) const;
    QString projectsPath() const;

    // Not empty, no "/", not "." or "..": safe to join onto a folder.
    static bool isPlainName(const QString &name);

    // Brings a library from before projects over: one "My Project" holding
    // every session. Returns the project, or nothing when none was made.
    // failed is set when the library still needs bringing over. When
    // projects.json exists already (an earlier run that could not write
    // every session), the sessions without a project join its first project.
    static std::optional<Project> migrateToProjects(const QString &root,
                                                    const QString &sessionsDirectory,
                                                    bool *failed = nullptr);

    // Removes everything inside the buffer folder, hidden entries included,
    // except the entries named in keep.
    void clearBuffer(const QSet<QString> &keep = {}) const;
    // Bytes on disk under the root; hidden entries skipped, hard links once.
    qint64 directorySize() const { return directorySize(m_root); }
    // The same for any folder; symbolic links are counted, never followed.
    static qint64 directorySize(const QString &root);

    // "yyyy-MM-dd_HHmmss_" in local time, then the first 8 characters of id.
    static QString folderName(const QDateTime &start, const QUuid &id);

    // The library's record form: indented, keys sorted.
    static QByteArray encode(const QJsonObject &object);
    // Writes data to path atomically as a file of the library (0600);
    // returns false and fills error on failure.
    [[nodiscard]] static bool writeAtomically(const QString &path, const QByteArray &data,
                                              QString *error = nullptr);

    // Where the library is when no root is given: TOLLIX_LIBRARY_ROOT, else
    // the default folder, into which the former library is moved first.
    static QString locate();
    // What library.json says, without writing anything; nothing when it
    // cannot be read.
    static std::optional<qint64> storedSchemaVersion(const QString &root);

    // Where the library lives when no root is given and no variable is set.
    static QString defaultRoot();
    static QString formerRoot();

    // The mode of the library's folders and of its record files.
    static constexpr mode_t folderMode = 0700;
    static constexpr mode_t fileMode = 0600;

private:
    static bool moveFormerLibrary(const QString &formerPath, const QString &newPath);
    static qint64 readSchemaVersion(const QString &root, const QString &sessionsDirectory);
    // Logs a failure to write.
    static void writeSchemaVersion(qint64 version, const QString &root);
    // Makes the root and its two folders; a Buffer that is a link is
    // replaced by a folder of its own.
    void createLayout() const;

    // Throws LibraryError when the library is read-only.
    void requireWritable() const;
    // The folders of a record, reached from the root without following a
    // link; with create, made when missing. Throw LibraryError.
    platform::FolderDescriptor openSessionFolder(const Session &session, bool create) const;
    platform::FolderDescriptor openBugFolder(const BugCapture &capture, const Session &session,
                                             bool create) const;

    QString m_root;
    QString m_sessionsDirectory;
    QString m_bufferDirectory;
    std::optional<qint64> m_newerSchemaVersion;
};

} // namespace tollix
