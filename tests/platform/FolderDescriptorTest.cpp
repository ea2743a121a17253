// A folder reached by descriptor never leads outside itself through a link,
// writes replace whole files with the mode asked for, and a full disk is
// named as such.

#include "platform/files/FolderDescriptor.h"
#include "platform/files/AtomicWrite.h"
#include "support/FolderSnapshot.h"
#include "support/IsolatedRun.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace tollix;
using platform::FolderDescriptor;
using test::FolderSnapshot;

namespace {

// A folder with a real child folder and, beside it, links that lead to a
// folder and a file outside it.
struct LinkedFolder
{
    LinkedFolder()
    {
        test::writeTestFile(outside.filePath("Sessions/session.json"), "outside record");
        test::writeTestFile(outside.filePath("note.txt"), "outside note");
        QDir().mkpath(inside.filePath("real"));
        EXPECT_TRUE(QFile::link(outside.path(), inside.filePath("linkedFolder")));
        EXPECT_TRUE(QFile::link(outside.filePath("note.txt"), inside.filePath("linkedFile")));
        test::writeTestFile(inside.filePath("real/plain.txt"), "inside");
        EXPECT_TRUE(
            QFile::link(outside.filePath("Sessions"), inside.filePath("real/linkedInside")));
        before = FolderSnapshot::of(outside.path());
        folder = FolderDescriptor::open(inside.path());
        EXPECT_TRUE(folder.isValid());
    }

    QTemporaryDir outside;
    QTemporaryDir inside;
    FolderSnapshot before;
    FolderDescriptor folder;
};

} // namespace

TEST(FolderDescriptor, NothingOutsideIsReadWrittenOrRemovedThroughALink)
{
    const struct
    {
        const char *name;
        std::function<bool(const FolderDescriptor &, QString *)> act;
        // The entry acted on, and what stands there afterwards.
        const char *entry;
        FolderDescriptor::Kind after;
    } cases[] = {
        {"open a linked folder",
         [](const FolderDescriptor &f, QString *error) {
             return f.folder("linkedFolder", error).isValid();
         },
         "linkedFolder", FolderDescriptor::Kind::link},
        {"make a folder where a link stands",
         [](const FolderDescriptor &f, QString *error) {
             return f.makeFolder("linkedFolder", 0700, error).isValid();
         },
         "linkedFolder", FolderDescriptor::Kind::link},
        {"read a linked file",
         [](const FolderDescriptor &f, QString *error) {
             return f.readFile("linkedFile", error).has_value();
         },
         "linkedFile", FolderDescriptor::Kind::link},
        {"write over a linked file replaces the link",
         [](const FolderDescriptor &f, QString *error) {
             return !f.writeFile("linkedFile", "new", error, 0600);
         },
         "linkedFile", FolderDescriptor::Kind::file},
        {"remove a linked folder removes the link",
         [](const FolderDescriptor &f, QString *error) { return !f.remove("linkedFolder", error); },
         "linkedFolder", FolderDescriptor::Kind::missing},
        {"remove a folder holding a link",
         [](const FolderDescriptor &f, QString *error) { return !f.remove("real", error); }, "real",
         FolderDescriptor::Kind::missing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LinkedFolder scene;
        QString error;
        EXPECT_FALSE(c.act(scene.folder, &error)) << error.toStdString();
        EXPECT_EQ(scene.folder.kind(QString::fromUtf8(c.entry)), c.after);
        const FolderSnapshot after = FolderSnapshot::of(scene.outside.path());
        EXPECT_EQ(after, scene.before) << scene.before.differencesFrom(after).toStdString();
    }
}

TEST(FolderDescriptor, PathHelpersFollowNoLinkBelowWhereTheyStart)
{
    const struct
    {
        const char *name;
        // True when the helper went ahead where it had to stop, or stopped
        // where it could go ahead without leaving the folder.
        std::function<bool(const LinkedFolder &, QString *)> act;
    } cases[] = {
        {"make a folder inside a linked folder",
         [](const LinkedFolder &s, QString *error) {
             return FolderDescriptor::openBelow(s.inside.path(),
                                                s.inside.filePath("linkedFolder/new"), 0700, error)
                 .isValid();
         }},
        {"open a folder through a link on the way",
         [](const LinkedFolder &s, QString *error) {
             return FolderDescriptor::openBelow(s.inside.path(),
                                                s.inside.filePath("linkedFolder/Sessions"),
                                                std::nullopt, error)
                 .isValid();
         }},
        {"make folders down a link deeper inside",
         [](const LinkedFolder &s, QString *error) {
             return FolderDescriptor::openBelow(
                        s.inside.path(), s.inside.filePath("real/linkedInside/a/b"), 0700, error)
                 .isValid();
         }},
        {"make a linked folder from its parent",
         [](const LinkedFolder &s, QString *error) {
             return FolderDescriptor::openBelow({}, s.inside.filePath("linkedFolder"), 0700, error)
                 .isValid();
         }},
        {"a path outside where the walk starts",
         [](const LinkedFolder &s, QString *error) {
             return FolderDescriptor::openBelow(s.inside.filePath("real"), s.outside.path(),
                                                std::nullopt, error)
                 .isValid();
         }},
        {"create a file where a link stands",
         [](const LinkedFolder &s, QString *error) {
             const int descriptor = s.folder.createFile("linkedFile", 0600, error);
             if (descriptor >= 0)
                 ::close(descriptor);
             return descriptor >= 0;
         }},
        {"empty a folder holding a link",
         [](const LinkedFolder &s, QString *error) {
             return !s.folder.folder("real").empty(error) ||
                    !s.folder.folder("real").entries(true).isEmpty();
         }},
        {"remove a linked folder by its path",
         [](const LinkedFolder &s, QString *error) {
             return !FolderDescriptor::removePath(s.inside.filePath("linkedFolder"), error) ||
                    s.folder.kind("linkedFolder") != FolderDescriptor::Kind::missing;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LinkedFolder scene;
        QString error;
        EXPECT_FALSE(c.act(scene, &error)) << error.toStdString();
        const FolderSnapshot after = FolderSnapshot::of(scene.outside.path());
        EXPECT_EQ(after, scene.before) << scene.before.differencesFrom(after).toStdString();
    }
}

TEST(FolderDescriptor, AWalkMakesWhatIsMissingAndNamesTheLinkItStopsAt)
{
    const LinkedFolder scene;
    const FolderDescriptor made =
        FolderDescriptor::openBelow(scene.inside.path(), scene.inside.filePath("real/a/b"), 0700);
    ASSERT_TRUE(made.isValid());
    EXPECT_EQ(scene.folder.folder("real").folder("a").kind("b"), FolderDescriptor::Kind::folder);
    EXPECT_EQ(test::entryMode(scene.inside.filePath("real/a")), mode_t(0700));
    EXPECT_FALSE(FolderDescriptor::openBelow(scene.inside.path(), scene.inside.filePath("real/c"),
                                             std::nullopt)
                     .isValid());

    QString error;
    EXPECT_FALSE(FolderDescriptor::openBelow(
                     scene.inside.path(), scene.inside.filePath("linkedFolder/new"), 0700, &error)
                     .isValid());
    EXPECT_TRUE(error.contains(QStringLiteral("“%1” is a symbolic link")
                                   .arg(QDir::cleanPath(scene.inside.filePath("linkedFolder")))))
        << error.toStdString();
}

TEST(FolderDescriptor, ARefusedLinkSaysSo)
{
    const LinkedFolder scene;
    QString error;
    EXPECT_FALSE(scene.folder.folder("linkedFolder", &error).isValid());
    EXPECT_EQ(error, QStringLiteral("“linkedFolder” is not a real folder (a link or a file)"));
    EXPECT_FALSE(scene.folder.readFile("linkedFile", &error));
    EXPECT_EQ(error, QStringLiteral("“linkedFile” is a link"));
}

TEST(FolderDescriptor, AWriteGetsTheModeAskedForOrKeepsTheOne)
{
    QTemporaryDir root;
    const FolderDescriptor folder = FolderDescriptor::open(root.path());
    const mode_t umaskBefore = ::umask(0);
    ASSERT_TRUE(folder.writeFile("private.json", "{}", nullptr, 0600));
    ::umask(022);
    ASSERT_TRUE(folder.writeFile("plain.txt", "a"));
    ::chmod(QFile::encodeName(root.filePath("plain.txt")).constData(), 0640);
    ASSERT_TRUE(folder.writeFile("plain.txt", "b"));
    ::umask(umaskBefore);

    EXPECT_EQ(test::entryMode(root.filePath("private.json")), mode_t(0600));
    EXPECT_EQ(test::entryMode(root.filePath("plain.txt")), mode_t(0640));
    EXPECT_EQ(test::readTestFile(root.filePath("plain.txt")), "b");
    // Nothing but the two files: no temporary file is left behind.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"plain.txt", "private.json"}));
}

TEST(FolderDescriptor, APipeInPlaceOfAFileIsNotWaitedOn)
{
    QTemporaryDir root;
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.filePath("projects.json")).constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(FolderDescriptor::open(root.path()).readFile("projects.json", &error));
    EXPECT_EQ(error, QStringLiteral("“projects.json” is not a file"));
}

// A write that the disk cannot take names the cause, leaves the old file
// and leaves no part of the new one.
TEST(FolderDescriptor, AFullDiskIsNamedAndTheOldFileKept)
{
    if (!test::inIsolatedRun()) {
        EXPECT_TRUE(test::runCurrentTestIsolated(test::SmallDisk::launcher()));
        return;
    }
    test::SmallDisk disk(64 * 1024);
    ASSERT_TRUE(disk.isValid()) << disk.error().toStdString();
    const QString path = QDir(disk.path()).filePath("bug.json");
    ASSERT_TRUE(platform::writeFileAtomically(path, "old content"));

    const QByteArray tooBig(256 * 1024, 'x');
    QString viaPath;
    EXPECT_FALSE(platform::writeFileAtomically(path, tooBig, &viaPath));
    QString viaFolder;
    EXPECT_FALSE(FolderDescriptor::open(disk.path()).writeFile("bug.json", tooBig, &viaFolder));

    EXPECT_EQ(viaPath, QStringLiteral("The disk is full"));
    EXPECT_EQ(viaFolder, QStringLiteral("The disk is full"));
    EXPECT_EQ(test::readTestFile(path), "old content");
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"bug.json"});
}
