// Saving on a disk that fills up while the file is written: the old file stays
// as it was and the failure reaches the caller, for every file of the library.

#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TemporaryLibrary.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace tollix;
using platform::LogLevel;
using test::FileSizeLimit;
using test::LogCapture;
using test::TemporaryLibrary;

namespace {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Session sessionIn(const QString &folder)
{
    Session session;
    session.id = QUuid::createUuid();
    session.folderName = folder;
    session.startedAt = QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC);
    return session;
}

BugCapture captureIn(const Session &session, const QString &comment)
{
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = session.id;
    capture.createdAt = QDateTime(QDate(2026, 2, 1), QTime(12, 0, 5), Qt::UTC);
    capture.folderName = QStringLiteral("bug-01_01010101");
    capture.number = 1;
    capture.comment = comment;
    return capture;
}

Project projectNamed(const QString &name)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = name;
    project.createdAt = QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC);
    return project;
}

// Room for the old files of a fixture, not for the longer ones that follow.
constexpr qint64 roomLeft = 2048;
const QString longText(4096, u'x');

} // namespace

TEST(FullDisk, ASaveThatDoesNotFitKeepsTheOldFileAndFails)
{
    const struct
    {
        const char *file;
        std::function<void(const LibraryStore &, const Session &)> saveOld;
        std::function<void(const LibraryStore &, const Session &)> saveNew;
        QString path;
    } cases[] = {
        {"bug.json",
         [](const LibraryStore &store, const Session &session) {
             store.saveBug(captureIn(session, "Old comment"), session);
         },
         [](const LibraryStore &store, const Session &session) {
             store.saveBug(captureIn(session, longText), session);
         },
         "Sessions/s/Bugs/bug-01_01010101/bug.json"},
        {"events.json",
         [](const LibraryStore &store, const Session &session) {
             store.saveEvents({}, captureIn(session, "Old comment"), session);
         },
         [](const LibraryStore &store, const Session &session) {
             InputEvent event;
             event.text = longText;
             store.saveEvents({event}, captureIn(session, "Old comment"), session);
         },
         "Sessions/s/Bugs/bug-01_01010101/events.json"},
        {"projects.json",
         [](const LibraryStore &store, const Session &) {
             store.saveProjects({projectNamed("Old")});
         },
         [](const LibraryStore &store, const Session &) {
             store.saveProjects({projectNamed(longText)});
         },
         "projects.json"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        TemporaryLibrary library;
        const LibraryStore store(library.root());
        const Session session = sessionIn("s");
        c.saveOld(store, session);
        const QByteArray old = read(library.path(c.path));
        ASSERT_FALSE(old.isEmpty());
        const QDir folder = QFileInfo(library.path(c.path)).dir();
        const QStringList files = folder.entryList(QDir::Files | QDir::Hidden);

        {
            const FileSizeLimit full(roomLeft);
            try {
                c.saveNew(store, session);
                ADD_FAILURE() << "the save reported success";
            } catch (const LibraryError &error) {
                EXPECT_TRUE(error.description().contains(c.file))
                    << error.description().toStdString();
            }
        }
        EXPECT_EQ(read(library.path(c.path)), old);
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), files)
            << "no temporary file is left behind";
    }
}

TEST(FullDisk, AMigrationThatCannotRewriteASessionIsTriedAgain)
{
    TemporaryLibrary library;
    // The session is too long to be written again; projects.json fits.
    const QByteArray session =
        QJsonDocument(QJsonObject{{"startedAt", "2025-03-02T09:00:00Z"}, {"notes", longText}})
            .toJson();
    library.writeFile("Sessions/a/session.json", session);
    library.writeFile("Sessions/b/session.json", R"({"startedAt": "2025-03-03T09:00:00Z"})");

    LogCapture log;
    {
        const FileSizeLimit full(roomLeft);
        const LibraryStore store(library.root());
    }
    EXPECT_TRUE(log.contains(LogLevel::Error, "store",
                             QRegularExpression("^Could not write .*/Sessions/a/session.json: ")));
    EXPECT_EQ(read(library.path("Sessions/a/session.json")), session);
    EXPECT_EQ(read(library.path("library.json")), R"({"schemaVersion":1})");

    const LibraryStore store(library.root());
    const QList<Project> projects = store.loadProjects();
    ASSERT_EQ(projects.size(), 1);
    const QString projectID = json::uuidText(projects.first().id);
    for (const char *name : {"a", "b"}) {
        const QJsonObject object =
            QJsonDocument::fromJson(
                read(library.path(QString("Sessions/%1/session.json").arg(name))))
                .object();
        EXPECT_EQ(object.value("projectID").toString(), projectID) << name;
    }
    EXPECT_EQ(QJsonDocument::fromJson(read(library.path("Sessions/a/session.json")))
                  .object()
                  .value("notes")
                  .toString(),
              longText);
    EXPECT_EQ(read(library.path("library.json")), R"({"schemaVersion":2})");
}

TEST(FullDisk, AVersionThatCannotBeWrittenIsLoggedAndTheOldOneKept)
{
    TemporaryLibrary library;
    const QByteArray old = R"({"schemaVersion":0})";
    library.writeFile("library.json", old);

    LogCapture log;
    {
        // Not one byte more: even the short version does not fit.
        const FileSizeLimit full(0);
        const LibraryStore store(library.root());
    }
    EXPECT_TRUE(log.contains(LogLevel::Error, "store",
                             QRegularExpression("^Could not write library.json: ")));
    EXPECT_EQ(read(library.path("library.json")), old);
}
