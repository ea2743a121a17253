#include "storage/LibraryStore.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TemporaryLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tollix;
using platform::LogLevel;
using test::LogCapture;
using test::TemporaryLibrary;

namespace {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sessionJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

} // namespace

TEST(LibraryMigration, NothingToMigrate)
{
    struct Case
    {
        const char *name;
        QList<QPair<QString, QByteArray>> files;
    } cases[] = {
        {"empty sessions folder", {}},
        {"sessions already in a project",
         {{"Sessions/s1/session.json", sessionJson({{"projectID", "X"}})},
          {"Sessions/s2/session.json", sessionJson({{"projectID", QJsonValue::Null}})}}},
        {"projects.json present",
         {{"projects.json", R"({"projects":[]})"},
          {"Sessions/s1/session.json", sessionJson({{"id", "A"}})}}},
        {"sessions that are not objects",
         {{"Sessions/s1/session.json", "[1, 2]"}, {"Sessions/s2/session.json", "nope"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryLibrary library;
        QDir().mkpath(library.path("Sessions"));
        for (const auto &[path, data] : c.files)
            library.writeFile(path, data);
        const QByteArray projectsBefore = read(library.path("projects.json"));

        LogCapture log;
        bool failed = true;
        EXPECT_EQ(
            LibraryStore::migrateToProjects(library.root(), library.path("Sessions"), &failed),
            std::nullopt);
        EXPECT_FALSE(failed);
        EXPECT_TRUE(log.entries().isEmpty());
        EXPECT_EQ(read(library.path("projects.json")), projectsBefore);
        for (const auto &[path, data] : c.files)
            EXPECT_EQ(read(library.path(path)), data) << qPrintable(path);
    }
}

TEST(LibraryMigration, SessionsJoinOneProject)
{
    TemporaryLibrary library;
    library.writeFile("Sessions/a/session.json", sessionJson({{"startedAt", "2025-03-02T09:00:00Z"},
                                                              {"sourceDescription", "Safari"}}));
    library.writeFile("Sessions/b/session.json",
                      sessionJson({{"startedAt", "2025-03-01T09:00:00.250Z"},
                                   {"sourceDescription", "Display 1"},
                                   {"other", 42}}));
    library.writeFile("Sessions/c/session.json",
                      sessionJson({{"startedAt", 12}, {"sourceDescription", "Display 1"}}));

    LogCapture log;
    const std::optional<Project> project =
        LibraryStore::migrateToProjects(library.root(), library.path("Sessions"));
    ASSERT_TRUE(project.has_value());
    EXPECT_EQ(project->createdAt, QDateTime(QDate(2025, 3, 1), QTime(9, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(project->sourceDescription, "Display 1");
    EXPECT_TRUE(
        log.contains(LogLevel::Info, "store", "Migrated 3 session(s) into the first project"));

    for (const char *name : {"a", "b", "c"}) {
        const QJsonObject object =
            QJsonDocument::fromJson(
                read(library.path(QString("Sessions/%1/session.json").arg(name))))
                .object();
        EXPECT_EQ(object.value("projectID").toString(), json::uuidText(project->id)) << name;
    }
    EXPECT_EQ(QJsonDocument::fromJson(read(library.path("Sessions/b/session.json")))
                  .object()
                  .value("other")
                  .toInt(),
              42);
}

TEST(LibraryMigration, AFailedMigrationIsTriedAgainAtTheNextOpening)
{
    TemporaryLibrary library;
    const QByteArray original = sessionJson({{"startedAt", "2025-03-02T09:00:00Z"}});
    library.writeFile("Sessions/a/session.json", original);

    LogCapture log;
    {
        // Room for library.json, not for projects.json.
        const test::FileSizeLimit full(64);
        LibraryStore store(library.root());
    }
    EXPECT_TRUE(log.contains(LogLevel::Error, "store",
                             QRegularExpression("^Could not write projects.json: ")));
    EXPECT_EQ(read(library.path("Sessions/a/session.json")), original);
    EXPECT_EQ(read(library.path("library.json")), R"({"schemaVersion":1})");

    LibraryStore store(library.root());
    EXPECT_EQ(store.loadProjects().size(), 1);
    EXPECT_EQ(read(library.path("library.json")), R"({"schemaVersion":2})");
}
