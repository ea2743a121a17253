// Libraries met in odd shapes: folders that are links, a version from a
// newer build, damaged files, a full disk. Opening, loading and every write
// change nothing the user made and nothing outside the library.

#include "model/JsonCoding.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"
#include "support/FolderSnapshot.h"
#include "support/IsolatedRun.h"
#include "support/SmallDisk.h"
#include "support/TemporaryLibrary.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace tollix;
using test::FolderSnapshot;
using test::TemporaryLibrary;

namespace {

Session sessionNamed(const QString &folder)
{
    Session session;
    session.id = QUuid::createUuid();
    session.name = QStringLiteral("Session");
    session.startedAt = QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC);
    session.folderName = folder;
    return session;
}

BugCapture captureOf(const Session &session, const QString &folder)
{
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = session.id;
    capture.number = 1;
    capture.createdAt = session.startedAt.addSecs(5);
    capture.folderName = folder;
    capture.comment = QStringLiteral("The tester's note");
    return capture;
}

// Writes a session folder with one capture under base, as a library would
// hold it; base may lie outside the library.
void writeSessionFolder(const QString &base, const Session &session, const BugCapture &capture)
{
    test::writeTestFile(base + QStringLiteral("/session.json"),
                        LibraryStore::encode(session.toJson()));
    test::writeTestFile(base + QStringLiteral("/Bugs/") + capture.folderName +
                            QStringLiteral("/bug.json"),
                        LibraryStore::encode(capture.toJson()));
    test::writeTestFile(base + QStringLiteral("/Bugs/") + capture.folderName +
                            QStringLiteral("/events.json"),
                        "[]");
}

// Every write the store offers, each applied to a session and capture
// (deleting comes on its own: a link in its way is removed, not refused).
using Write = std::function<void(const LibraryStore &, const Session &, const BugCapture &)>;
const QList<std::pair<const char *, Write>> &everyWrite()
{
    static const QList<std::pair<const char *, Write>> writes{
        {"saveSession", [](const LibraryStore &store, const Session &s,
                           const BugCapture &) { store.saveSession(s); }},
        {"saveBug", [](const LibraryStore &store, const Session &s,
                       const BugCapture &c) { store.saveBug(c, s); }},
        {"saveEvents", [](const LibraryStore &store, const Session &s,
                          const BugCapture &c) { store.saveEvents({}, c, s); }},
        {"bugFolder", [](const LibraryStore &store, const Session &s,
                         const BugCapture &c) { store.bugFolder(c, s); }},
    };
    return writes;
}

} // namespace

// The buffer is emptied at every start: through a link it emptied the
// folder the link led to.
TEST(HostileLibrary, ALinkedBufferIsReplacedAndWhatItLedToStays)
{
    const struct
    {
        const char *name;
        // Sets up the Buffer of the library at root, with outside to point at.
        std::function<void(const QString &root, const QString &outside)> arrange;
    } cases[] = {
        {"Buffer is a link to a folder of files",
         [](const QString &root, const QString &outside) {
             test::writeTestFile(outside + "/Work/thesis.txt", "years of work");
             test::writeTestFile(outside + "/Work/.hidden", "hidden");
             QFile::link(outside + "/Work", root + "/Buffer");
         }},
        {"Buffer is a link that leads nowhere",
         [](const QString &root, const QString &outside) {
             QFile::link(outside + "/Missing", root + "/Buffer");
         }},
        {"Buffer holds links to a folder and a file",
         [](const QString &root, const QString &outside) {
             test::writeTestFile(outside + "/Work/thesis.txt", "years of work");
             test::writeTestFile(root + "/Buffer/seg-1.mp4", "segment");
             QFile::link(outside + "/Work", root + "/Buffer/folder-link");
             QFile::link(outside + "/Work/thesis.txt", root + "/Buffer/file-link");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryLibrary library;
        QTemporaryDir outside;
        test::writeTestFile(library.path("Sessions/S/session.json"), "{ not read here }");
        c.arrange(library.root(), outside.path());
        const FolderSnapshot outsideBefore = FolderSnapshot::of(outside.path());
        const FolderSnapshot libraryBefore =
            FolderSnapshot::of(library.root(), {"Buffer", "library.json"});

        const LibraryStore store(library.root());
        store.clearBuffer();

        const QFileInfo buffer(library.path("Buffer"));
        EXPECT_TRUE(buffer.isDir() && !buffer.isSymLink());
        EXPECT_TRUE(
            QDir(buffer.filePath())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty());
        const FolderSnapshot outsideAfter = FolderSnapshot::of(outside.path());
        EXPECT_EQ(outsideAfter, outsideBefore)
            << outsideBefore.differencesFrom(outsideAfter).toStdString();
        EXPECT_EQ(FolderSnapshot::of(library.root(), {"Buffer", "library.json"}), libraryBefore);
    }
}

TEST(HostileLibrary, FoldersAndFilesThatAreLinksAreListedAndLeftAlone)
{
    const struct
    {
        const char *name;
        // Puts a session whose folder lies at base into the library at root,
        // through a link somewhere; returns the path the load names.
        std::function<QString(const QString &root, const QString &outside, const Session &,
                              const BugCapture &)>
            arrange;
        // A folder that is a link refuses writes; a file that is a link is
        // replaced by the write, and what it led to stays.
        bool refusesWrites = true;
        // The session's own folder is real: its record may be written.
        bool sessionWritable = false;
    } cases[] = {
        {"a session folder",
         [](const QString &root, const QString &outside, const Session &s, const BugCapture &c) {
             writeSessionFolder(outside + "/S", s, c);
             QDir().mkpath(root + "/Sessions");
             QFile::link(outside + "/S", root + "/Sessions/" + s.folderName);
             return "Sessions/" + s.folderName;
         }},
        {"the Sessions folder",
         [](const QString &root, const QString &outside, const Session &s, const BugCapture &c) {
             writeSessionFolder(outside + "/All/" + s.folderName, s, c);
             QDir(root + "/Sessions").removeRecursively();
             QFile::link(outside + "/All", root + "/Sessions");
             return QStringLiteral("Sessions");
         }},
        {"a Bugs folder",
         [](const QString &root, const QString &outside, const Session &s, const BugCapture &c) {
             const QString base = root + "/Sessions/" + s.folderName;
             writeSessionFolder(outside + "/S", s, c);
             test::writeTestFile(base + "/session.json", LibraryStore::encode(s.toJson()));
             QFile::link(outside + "/S/Bugs", base + "/Bugs");
             return "Sessions/" + s.folderName + "/Bugs";
         }},
        {"a capture folder",
         [](const QString &root, const QString &outside, const Session &s, const BugCapture &c) {
             const QString base = root + "/Sessions/" + s.folderName;
             writeSessionFolder(outside + "/S", s, c);
             test::writeTestFile(base + "/session.json", LibraryStore::encode(s.toJson()));
             QDir().mkpath(base + "/Bugs");
             QFile::link(outside + "/S/Bugs/" + c.folderName, base + "/Bugs/" + c.folderName);
             return "Sessions/" + s.folderName + "/Bugs/" + c.folderName;
         },
         true, true},
        {"a session.json",
         [](const QString &root, const QString &outside, const Session &s, const BugCapture &c) {
             const QString base = root + "/Sessions/" + s.folderName;
             writeSessionFolder(outside + "/S", s, c);
             QDir().mkpath(base);
             QFile::link(outside + "/S/session.json", base + "/session.json");
             return "Sessions/" + s.folderName + "/session.json";
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryLibrary library;
        QTemporaryDir outside;
        const Session session = sessionNamed(QStringLiteral("2026-02-01_120000_AAAAAAAA"));
        const BugCapture capture = captureOf(session, QStringLiteral("bug-01_BBBBBBBB"));
        const LibraryStore store(library.root());
        const QString named = c.arrange(library.root(), outside.path(), session, capture);
        const FolderSnapshot outsideBefore = FolderSnapshot::of(outside.path());
        const FolderSnapshot libraryBefore = FolderSnapshot::of(library.root());

        const LoadedLibrary loaded = store.load();
        EXPECT_TRUE(loaded.captures.isEmpty());
        ASSERT_EQ(loaded.unreadable.size(), 1);
        EXPECT_EQ(loaded.unreadable.first().path, named);

        // What a model holding these records would write never gets out.
        for (const auto &[writeName, write] : everyWrite()) {
            SCOPED_TRACE(writeName);
            if (c.refusesWrites &&
                !(c.sessionWritable && writeName == QLatin1String("saveSession"))) {
                EXPECT_THROW(write(store, session, capture), LibraryError);
            } else {
                write(store, session, capture);
            }
        }
        const FolderSnapshot outsideAfter = FolderSnapshot::of(outside.path());
        EXPECT_EQ(outsideAfter, outsideBefore)
            << outsideBefore.differencesFrom(outsideAfter).toStdString();
        const FolderSnapshot libraryAfter = FolderSnapshot::of(library.root());
        if (c.refusesWrites) {
            EXPECT_EQ(libraryAfter, libraryBefore)
                << libraryBefore.differencesFrom(libraryAfter).toStdString();
        }

        // Deleting the capture never reaches what a link leads to.
        try {
            store.deleteBugFolder(capture, session);
        } catch (const LibraryError &) {
        }
        EXPECT_EQ(FolderSnapshot::of(outside.path()), outsideBefore);
    }
}

// Rewriting a newer library would drop what this build does not know.
TEST(HostileLibrary, ANewerLibraryIsOnlyRead)
{
    TemporaryLibrary library;
    const Session session = sessionNamed(QStringLiteral("2026-02-01_120000_AAAAAAAA"));
    const BugCapture capture = captureOf(session, QStringLiteral("bug-01_BBBBBBBB"));
    test::writeTestFile(library.path("library.json"), R"({"schemaVersion":3})");
    writeSessionFolder(library.path("Sessions/") + session.folderName, session, capture);
    test::writeTestFile(library.path("projects.json"), R"({"projects":[],"sharedWith":["later"]})");
    test::writeTestFile(library.path("Buffer/seg-1.mp4"), "a newer build's segment");
    const FolderSnapshot before = FolderSnapshot::of(library.root());

    const LibraryStore store(library.root());
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_EQ(store.newerSchemaVersion(), 3);
    EXPECT_EQ(store.load().captures.size(), 1);
    for (const auto &[writeName, write] : everyWrite()) {
        SCOPED_TRACE(writeName);
        EXPECT_THROW(write(store, session, capture), LibraryError);
    }
    EXPECT_THROW(store.saveProjects({}), LibraryError);
    EXPECT_THROW(store.deleteBugFolder(capture, session), LibraryError);
    store.clearBuffer();

    const FolderSnapshot after = FolderSnapshot::of(library.root());
    EXPECT_EQ(after, before) << before.differencesFrom(after).toStdString();
}

TEST(HostileLibrary, UnreadableFilesAreListedAndLeftAsTheyAre)
{
    const Session session = sessionNamed(QStringLiteral("2026-02-01_120000_AAAAAAAA"));
    const BugCapture capture = captureOf(session, QStringLiteral("bug-01_BBBBBBBB"));
    const QString bugJson =
        "Sessions/" + session.folderName + "/Bugs/" + capture.folderName + "/bug.json";
    const QString sessionJson = "Sessions/" + session.folderName + "/session.json";
    const QByteArray whole = LibraryStore::encode(capture.toJson());
    const struct
    {
        const char *name;
        QString file;
        std::function<void(const TemporaryLibrary &)> damage;
        // Whether the session's capture still loads.
        bool captureLoads;
    } cases[] = {
        {"a truncated bug.json", bugJson,
         [&](const TemporaryLibrary &l) { test::writeTestFile(l.path(bugJson), whole.left(40)); },
         false},
        {"a bug.json that is not a record", bugJson,
         [&](const TemporaryLibrary &l) { test::writeTestFile(l.path(bugJson), R"({"id": 7})"); },
         false},
        {"an empty bug.json", bugJson,
         [&](const TemporaryLibrary &l) { test::writeTestFile(l.path(bugJson), ""); }, false},
        {"a truncated session.json, which hides its captures", sessionJson,
         [&](const TemporaryLibrary &l) {
             test::writeTestFile(l.path(sessionJson),
                                 LibraryStore::encode(session.toJson()).left(30));
         },
         false},
        {"projects.json that is a folder", "projects.json",
         [](const TemporaryLibrary &l) {
             QFile::remove(l.path("projects.json"));
             QDir().mkpath(l.path("projects.json/inside"));
         },
         true},
        {"a truncated projects.json", "projects.json",
         [](const TemporaryLibrary &l) {
             test::writeTestFile(l.path("projects.json"), R"({"projects":[{)");
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryLibrary library;
        writeSessionFolder(library.path("Sessions/") + session.folderName, session, capture);
        const LibraryStore store(library.root());
        c.damage(library);
        const FolderSnapshot before = FolderSnapshot::of(library.root());

        LoadedLibrary loaded = store.load();
        std::optional<UnreadableFile> projects;
        store.loadProjects(&projects);
        if (projects)
            loaded.unreadable.append(*projects);

        EXPECT_EQ(loaded.captures.size(), c.captureLoads ? 1 : 0);
        ASSERT_EQ(loaded.unreadable.size(), 1);
        EXPECT_EQ(loaded.unreadable.first().path, c.file);
        EXPECT_FALSE(loaded.unreadable.first().reason.isEmpty());
        const FolderSnapshot after = FolderSnapshot::of(library.root());
        EXPECT_EQ(after, before) << before.differencesFrom(after).toStdString();
    }
}

// Clips and typed text are the user's alone, whatever the umask says.
TEST(HostileLibrary, TheLibraryIsPrivateToItsUser)
{
    QTemporaryDir parent;
    const mode_t umaskBefore = ::umask(022);
    const QString fresh = parent.filePath("fresh");
    const QString older = parent.filePath("older");
    QDir().mkpath(older + "/Sessions");
    ::chmod(QFile::encodeName(older).constData(), 0755);

    for (const QString &root : {fresh, older}) {
        SCOPED_TRACE(root.toStdString());
        const LibraryStore store(root);
        const Session session = sessionNamed(QStringLiteral("2026-02-01_120000_AAAAAAAA"));
        const BugCapture capture = captureOf(session, QStringLiteral("bug-01_BBBBBBBB"));
        store.saveSession(session);
        store.saveBug(capture, session);
        store.saveEvents({}, capture, session);
        store.saveProjects({});
        const QString folder = *store.bugFolderPath(capture, session);

        EXPECT_EQ(test::entryMode(root), mode_t(0700));
        for (const QString &made : {root + "/Buffer", *store.sessionFolder(session), folder})
            EXPECT_EQ(test::entryMode(made), mode_t(0700)) << made.toStdString();
        for (const QString &file : {root + "/library.json", root + "/projects.json",
                                    *store.sessionFolder(session) + "/session.json",
                                    folder + "/bug.json", folder + "/events.json"})
            EXPECT_EQ(test::entryMode(file), mode_t(0600)) << file.toStdString();
    }
    ::umask(umaskBefore);
}

TEST(HostileLibrary, AFullDiskIsNamedAndTheSavedCaptureKept)
{
    if (!test::inIsolatedRun()) {
        EXPECT_TRUE(test::runCurrentTestIsolated(test::SmallDisk::launcher()));
        return;
    }
    test::SmallDisk disk(64 * 1024);
    ASSERT_TRUE(disk.isValid()) << disk.error().toStdString();
    const LibraryStore store(disk.path() + "/library");
    const Session session = sessionNamed(QStringLiteral("2026-02-01_120000_AAAAAAAA"));
    BugCapture capture = captureOf(session, QStringLiteral("bug-01_BBBBBBBB"));
    store.saveBug(capture, session);
    const QByteArray saved =
        test::readTestFile(*store.bugFolderPath(capture, session) + "/bug.json");

    capture.comment = QString(128 * 1024, u'x');
    try {
        store.saveBug(capture, session);
        ADD_FAILURE() << "the save did not fail";
    } catch (const LibraryError &error) {
        EXPECT_EQ(error.description(),
                  QStringLiteral("The file “bug.json” couldn’t be saved: The disk is full"));
    }
    EXPECT_EQ(test::readTestFile(*store.bugFolderPath(capture, session) + "/bug.json"), saved);
}
