// Every writer below the library reaches its file from the library's root:
// a link planted anywhere on the way (a session's or a capture's folder, a
// folder inside one, a destination inside the library) fails the write, and
// the place it leads to keeps every file, byte for byte.

#include "model/BugCapture.h"
#include "model/Session.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/files/AtomicWrite.h"
#include "platform/files/FolderDescriptor.h"
#include "platform/files/GuardedRoots.h"
#include "storage/LibraryStore.h"
#include "support/FolderSnapshot.h"
#include "support/TemporaryLibrary.h"
#include "support/TestFiles.h"
#include "trackers/bundle/BugBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tollix;
using platform::FolderDescriptor;
using platform::GuardedRoots;
using test::FolderSnapshot;

namespace {

const QString sessionPath = QStringLiteral("Sessions/2026-01-02_100000_aaaaaaaa");
const QString capturePath = sessionPath + QStringLiteral("/Bugs/bug-01_bbbbbbbb");

// What a writer is handed: the library's paths and its store.
struct Library
{
    const test::TemporaryLibrary &folder;
    const LibraryStore &store;

    QString path(const QString &relative) const { return folder.path(relative); }
};

Session session()
{
    Session made;
    made.id = QUuid::createUuid();
    made.folderName = QFileInfo(sessionPath).fileName();
    return made;
}

BugCapture capture()
{
    BugCapture made;
    made.id = QUuid::createUuid();
    made.number = 1;
    made.folderName = QFileInfo(capturePath).fileName();
    return made;
}

} // namespace

TEST(LibraryWriters, NothingOutsideTheLibraryChangesThroughALinkInIt)
{
    const struct
    {
        const char *name;
        // Relative to the root: replaced by a link to the outside folder.
        QString linked;
        std::function<void(const Library &)> write;
    } cases[] = {
        {"a record written into a linked capture folder", capturePath,
         [](const Library &library) {
             EXPECT_FALSE(LibraryStore::writeAtomically(
                 library.path(capturePath + QStringLiteral("/notes.txt")), "overwritten"));
         }},
        {"a thumbnail written into a folder under a linked session", sessionPath,
         [](const Library &library) {
             EXPECT_FALSE(platform::writeFileAtomically(
                 library.path(sessionPath + QStringLiteral("/sub/photo.jpg")), "jpeg"));
         }},
        {"a drawing written into a linked annotations folder",
         capturePath + QStringLiteral("/annotations"),
         [](const Library &library) {
             EXPECT_FALSE(LibraryStore::writeAtomically(
                 library.path(capturePath + QStringLiteral("/annotations/sub/photo.jpg")), "png"));
         }},
        {"a voice note recorded into a linked capture folder", capturePath,
         [](const Library &library) {
             EXPECT_THROW(
                 platform::openAacFile(
                     library.path(capturePath + QStringLiteral("/voice-note.m4a")), {48000, 1}),
                 platform::AudioError);
         }},
        {"a file removed from a linked capture folder", capturePath,
         [](const Library &library) {
             EXPECT_FALSE(FolderDescriptor::removePath(
                 library.path(capturePath + QStringLiteral("/notes.txt"))));
         }},
        {"a folder removed below a linked session", sessionPath,
         [](const Library &library) {
             EXPECT_FALSE(
                 FolderDescriptor::removePath(library.path(sessionPath + QStringLiteral("/sub"))));
         }},
        {"frames made below a linked capture folder", capturePath,
         [](const Library &library) {
             EXPECT_FALSE(FolderDescriptor::openBelow(
                              {}, library.path(capturePath + QStringLiteral("/frames")), 0700)
                              .isValid());
         }},
        {"a saved capture's recording linked into a linked capture folder", capturePath,
         [](const Library &library) {
             const QString source =
                 library.folder.writeFile(QStringLiteral("Buffer/clip.mp4"), "clip");
             EXPECT_FALSE(GuardedRoots::copyFile(
                 source, library.path(capturePath + QStringLiteral("/notes.txt")), true));
         }},
        {"a thumbnail copied into a folder under a linked session", sessionPath,
         [](const Library &library) {
             const QString source =
                 library.folder.writeFile(QStringLiteral("Buffer/thumb.jpg"), "thumb");
             EXPECT_FALSE(GuardedRoots::copyFile(
                 source, library.path(sessionPath + QStringLiteral("/sub/photo.jpg")), false));
         }},
        {"a copy whose source is a link to an outside file", QString(),
         [](const Library &library) {
             const QString source = library.path(capturePath + QStringLiteral("/linked.txt"));
             EXPECT_FALSE(GuardedRoots::copyFile(
                 source, library.path(capturePath + QStringLiteral("/copy.txt")), false));
         }},
        {"a bundle placed into a linked folder of the library", QStringLiteral("Exports"),
         [](const Library &library) {
             EXPECT_ANY_THROW(BugBundle::exportBundle(capture(), session(), library.store, {},
                                                      library.path(QStringLiteral("Exports"))));
         }},
        {"the recording buffer made below a linked folder", QStringLiteral("Buffer"),
         [](const Library &library) {
             EXPECT_FALSE(
                 GuardedRoots::openFolder(library.path(QStringLiteral("Buffer/sub/new")), 0700)
                     .isValid());
         }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir outside;
        test::writeTestFile(outside.filePath(QStringLiteral("notes.txt")), "the user's notes");
        test::writeTestFile(outside.filePath(QStringLiteral("sub/photo.jpg")), "a photo");
        test::TemporaryLibrary folder;
        const LibraryStore store(folder.root());
        folder.createCaptureFolder(QFileInfo(sessionPath).fileName(),
                                   QFileInfo(capturePath).fileName());
        if (!row.linked.isEmpty()) {
            ASSERT_TRUE(FolderDescriptor::removePath(folder.path(row.linked)));
            ASSERT_TRUE(QFile::link(outside.path(), folder.path(row.linked)));
        } else {
            ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("notes.txt")),
                                    folder.path(capturePath + QStringLiteral("/linked.txt"))));
        }
        const FolderSnapshot before = FolderSnapshot::of(outside.path());

        row.write(Library{folder, store});

        const FolderSnapshot after = FolderSnapshot::of(outside.path());
        EXPECT_EQ(after, before) << before.differencesFrom(after).toStdString();
    }
}
