#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"
#include "support/LogCapture.h"
#include "support/TemporaryLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>

using namespace tollix;
using platform::LogLevel;
using test::LogCapture;
using test::TemporaryLibrary;

namespace {

const QString sessionA = "2025-01-30_100000_AAAAAAAA";
const QString sessionB = "2025-01-31_100000_BBBBBBBB";
const QString sessionC = "2025-01-29_100000_CCCCCCCC";

void copyFixture(const QString &name, const TemporaryLibrary &library)
{
    const QString source = QStringLiteral(TOLLIX_TEST_DATA_DIR "/") + name;
    QDirIterator walk(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        library.writeFile(QDir(source).relativeFilePath(path), file.readAll());
    }
}

// Every file under root with its bytes.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator walk(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(root).relativeFilePath(path), file.readAll());
    }
    return files;
}

QJsonObject readObject(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

Session sessionNamed(const QString &folder)
{
    Session session;
    session.id = QUuid::createUuid();
    session.folderName = folder;
    return session;
}

BugCapture captureNamed(const QString &folder, qint64 number = 1)
{
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = QUuid::createUuid();
    capture.createdAt = QDateTime(QDate(2026, 2, 1), QTime(12, 0, 5), Qt::UTC);
    capture.folderName = folder;
    capture.number = number;
    return capture;
}

const Session *findSession(const LoadedLibrary &loaded, const QString &folder)
{
    for (const Session &session : loaded.sessions)
        if (session.folderName == folder)
            return &session;
    return nullptr;
}

class LibraryFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        copyFixture("library-v1", library);
        // Empty folders cannot live in the repository.
        QDir().mkpath(library.path("Sessions/empty-folder"));
        QDir().mkpath(library.path("Sessions/" + sessionA + "/Bugs/no-bug-file"));
    }

    TemporaryLibrary library;
};

} // namespace

TEST_F(LibraryFiles, OpeningAnOldLibraryGivesItsFirstProject)
{
    LogCapture log;
    LibraryStore store(library.root());

    const QList<Project> projects = store.loadProjects();
    ASSERT_EQ(projects.size(), 1);
    const Project &project = projects.first();
    EXPECT_EQ(project.name, "My Project");
    EXPECT_EQ(project.sourceDescription, "Display 1");
    EXPECT_EQ(project.createdAt, QDateTime(QDate(2025, 1, 30), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(project.defaultAction, CaptureAction::issue);
    EXPECT_TRUE(
        log.contains(LogLevel::Info, "store", "Migrated 2 session(s) into the first project"));

    const QJsonObject migrated = readObject(library.path("Sessions/" + sessionA + "/session.json"));
    EXPECT_EQ(migrated.value("projectID").toString(), json::uuidText(project.id));
    EXPECT_EQ(migrated.value("extraKey").toObject().value("kept").toBool(), true);
    EXPECT_EQ(migrated.value("folderName").toString(), "stale-name");
    EXPECT_EQ(readObject(library.path("library.json")).value("schemaVersion").toInt(), 2);
}

TEST_F(LibraryFiles, LoadingSkipsDamageAndRewritesNothing)
{
    LibraryStore store(library.root());
    const QMap<QString, QByteArray> before = snapshot(library.root());

    LogCapture log;
    const LoadedLibrary loaded = store.load();

    EXPECT_EQ(snapshot(library.root()), before);
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "store",
                     "Skipping unreadable session at " + sessionC + " — its bugs will not appear"));
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "store", "Skipping unreadable bug at bug-03_03030303"));
    EXPECT_EQ(log.entries().size(), 2);

    ASSERT_EQ(loaded.sessions.size(), 2);
    EXPECT_EQ(loaded.sessions[0].folderName, sessionB); // newest first
    EXPECT_EQ(loaded.sessions[1].folderName, sessionA); // name from the folder, not the file

    QList<qint64> numbers;
    for (const CaptureSummary &capture : loaded.captures) {
        numbers.append(capture.number);
        EXPECT_EQ(capture.sessionID, loaded.sessions[1].id);
        EXPECT_TRUE(capture.folderName.startsWith(QStringLiteral("bug-")));
    }
    EXPECT_EQ(numbers, (QList<qint64>{1, 2, 10}));
    EXPECT_EQ(loaded.captures[2].folderName, "bug-10_10101010");
    // The session's next capture takes its place without moving the others.
    EXPECT_GT(loaded.captures.capacity(), loaded.captures.size());
}

TEST_F(LibraryFiles, DamagedEventsKeepWhatCanBeRead)
{
    LibraryStore store(library.root());
    const LoadedLibrary loaded = store.load();
    const Session &session = *findSession(loaded, sessionA);

    struct Case
    {
        QString folder;
        int events;
        QString logLine; // empty: none
    } cases[] = {
        {"bug-01_01010101", 2, {}},
        {"bug-02_02020202", 2,
         "events.json for bug-02_02020202 was partly unreadable — kept 2 events"},
        {"bug-10_10101010", 0,
         "events.json for bug-10_10101010 was partly unreadable — kept 0 events"},
        {"no-bug-file", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        LogCapture log;
        const QList<InputEvent> events = store.loadEvents(captureNamed(c.folder), session);
        EXPECT_EQ(events.size(), c.events);
        if (c.logLine.isEmpty())
            EXPECT_TRUE(log.entries().isEmpty());
        else
            EXPECT_TRUE(log.contains(LogLevel::Error, "store", c.logLine));
    }
}

TEST_F(LibraryFiles, CapturesAndEventsRoundTrip)
{
    LibraryStore store(library.root());
    const Session session = sessionNamed("2026-02-01_120000_DDDDDDDD");
    BugCapture capture = captureNamed("bug-01_DDDDDDDD");
    capture.comment = "Checkout froze";

    store.saveBug(capture, session); // creates the session and capture folders
    EXPECT_TRUE(QFileInfo(library.path("Sessions/" + session.folderName + "/Bugs")).isDir());
    const LoadedLibrary beforeSessionFile = store.load();
    EXPECT_EQ(findSession(beforeSessionFile, session.folderName), nullptr);

    InputEvent event =
        InputEvent::fromJson(QJsonObject{{"id", "E0000000-0000-4000-8000-0000000000AA"},
                                         {"kind", "click"},
                                         {"time", 5.0},
                                         {"count", 1}});
    store.saveEvents({event, event}, capture, session);
    EXPECT_EQ(store.loadEvents(capture, session), (QList<InputEvent>{event, event}));
    EXPECT_EQ(BugCapture::fromJson(readObject(library.path("Sessions/" + session.folderName +
                                                           "/Bugs/bug-01_DDDDDDDD/bug.json"))),
              capture);
}

TEST_F(LibraryFiles, ClipLocation)
{
    LibraryStore store(library.root());
    const LoadedLibrary loaded = store.load();
    const Session &session = *findSession(loaded, sessionA);
    BugCapture withClip = loaded.captures[0].whole();
    ASSERT_TRUE(withClip.clip.has_value());

    EXPECT_EQ(store.clipURL(withClip, session),
              library.path("Sessions/" + sessionA + "/Bugs/bug-01_01010101/capture.mp4"));
    EXPECT_EQ(store.clipURL(loaded.captures[1], session), std::nullopt);

    for (const char *unsafe : {"", ".", "..", "../../outside.mp4", "a/b.mp4"}) {
        withClip.clip->fileName = QString::fromUtf8(unsafe);
        EXPECT_EQ(store.clipURL(withClip, session), std::nullopt) << unsafe;
    }
}

TEST_F(LibraryFiles, NamesThatAreNotPlainNeverReachTheDisk)
{
    LibraryStore store(library.root());
    const LoadedLibrary loaded = store.load();
    const Session &session = *findSession(loaded, sessionA);
    const QMap<QString, QByteArray> before = snapshot(library.root());

    for (const char *name : {"", ".", "..", "../bug-01_01010101", "x/../../.."}) {
        SCOPED_TRACE(name);
        const BugCapture capture = captureNamed(QString::fromUtf8(name));
        EXPECT_THROW(store.deleteBugFolder(capture, session), LibraryError);
        EXPECT_THROW(store.saveBug(capture, session), LibraryError);
        EXPECT_TRUE(store.loadEvents(capture, session).isEmpty());
        EXPECT_THROW(store.ensureSessionFolder(sessionNamed(QString::fromUtf8(name))),
                     LibraryError);
    }
    EXPECT_EQ(snapshot(library.root()), before);
}

// The refusal names the folder at fault, so the user can find it.
TEST_F(LibraryFiles, ARefusedFolderNameIsTheOneNamed)
{
    LibraryStore store(library.root());
    const Session badSession = sessionNamed("../elsewhere");
    const Session goodSession = sessionNamed(sessionA);
    const BugCapture goodCapture = captureNamed("bug-09_09090909");
    const BugCapture badCapture = captureNamed("../bug-09");
    const struct
    {
        const char *name;
        std::function<void()> action;
        QString named;
    } cases[] = {
        {"save, session", [&] { store.saveBug(goodCapture, badSession); }, "../elsewhere"},
        {"events, session", [&] { store.saveEvents({}, goodCapture, badSession); }, "../elsewhere"},
        {"delete, session", [&] { store.deleteBugFolder(goodCapture, badSession); },
         "../elsewhere"},
        {"folder, session", [&] { store.bugFolder(goodCapture, badSession); }, "../elsewhere"},
        {"save, capture", [&] { store.saveBug(badCapture, goodSession); }, "../bug-09"},
        {"delete, capture", [&] { store.deleteBugFolder(badCapture, goodSession); }, "../bug-09"},
        {"both", [&] { store.saveBug(badCapture, badSession); }, "../elsewhere"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.action();
            ADD_FAILURE() << "accepted";
        } catch (const LibraryError &error) {
            EXPECT_EQ(error.description(),
                      QStringLiteral("The folder name “%1” is not a plain name.").arg(c.named));
        }
    }
}

TEST_F(LibraryFiles, DeletingACaptureFolder)
{
    LibraryStore store(library.root());
    const LoadedLibrary loaded = store.load();
    const Session &session = *findSession(loaded, sessionA);

    store.deleteBugFolder(loaded.captures[0].whole(), session);
    EXPECT_FALSE(QFileInfo::exists(library.path("Sessions/" + sessionA + "/Bugs/bug-01_01010101")));
    EXPECT_TRUE(QFileInfo::exists(library.path("Sessions/" + sessionA + "/Bugs/bug-02_02020202")));
    store.deleteBugFolder(loaded.captures[0].whole(), session); // already gone: nothing to do
}

TEST(ProjectsFileStore, AnUnreadableFileIsMovedAsideBeforeTheFirstSave)
{
    TemporaryLibrary library;
    LibraryStore store(library.root());
    // One damaged project makes the whole list read as empty.
    const QByteArray damaged = R"({"projects": [{"id": "not-a-uuid", "name": "Lost"}]})";
    library.writeFile("projects.json", damaged);
    EXPECT_TRUE(store.loadProjects().isEmpty());

    LogCapture log;
    Project project;
    project.id = QUuid::createUuid();
    project.createdAt = QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC);
    store.saveProjects({project});

    EXPECT_EQ(store.loadProjects(), (QList<Project>{project}));
    const QStringList aside =
        QDir(library.root()).entryList({"projects.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(library.path(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_TRUE(log.contains(LogLevel::Error, "store",
                             QRegularExpression("^projects.json could not be read")));

    store.saveProjects({project, project}); // a readable file is simply replaced
    EXPECT_EQ(QDir(library.root()).entryList({"projects.json.unreadable-*"}, QDir::Files).size(),
              1);
}

// Sessions whose identifiers sort against their times: the captures still
// come back in the order they were taken, and equal times in the order of
// their sessions' identifiers and numbers.
TEST(LibraryCaptureOrder, CapturesLoadInTheOrderTheyWereTaken)
{
    TemporaryLibrary library;
    const LibraryStore store(library.root());
    const QDateTime evening(QDate(2026, 2, 1), QTime(19, 0), Qt::LocalTime);
    const QUuid late("ffffffff-0000-4000-8000-000000000000");
    const QUuid early("00000000-0000-4000-8000-000000000000");
    struct Taken
    {
        QUuid sessionID;
        qint64 number;
        int minute;
    };
    const QList<Taken> saved{{late, 1, 6},  {late, 2, 7},  {late, 3, 9},
                             {early, 1, 5}, {early, 2, 9}, {early, 3, 12}};
    const QList<QPair<QUuid, qint64>> expected{{early, 1}, {late, 1}, {late, 2},
                                               {early, 2}, {late, 3}, {early, 3}};
    QHash<QUuid, Session> sessions;
    for (const QUuid &id : {late, early}) {
        Session session = sessionNamed(LibraryStore::folderName(evening, id));
        session.id = id;
        session.startedAt = evening;
        store.saveSession(session);
        sessions.insert(id, session);
    }
    for (const Taken &taken : saved) {
        const Session &session = sessions[taken.sessionID];
        BugCapture capture = captureNamed(QStringLiteral("bug-%1").arg(taken.number), taken.number);
        capture.sessionID = session.id;
        capture.createdAt = evening.addSecs(taken.minute * 60);
        store.saveBug(capture, session);
    }

    QList<QPair<QUuid, qint64>> loaded;
    for (const CaptureSummary &capture : store.load().captures)
        loaded.append({capture.sessionID, capture.number});
    EXPECT_EQ(loaded, expected);
}

// A bug.json that cannot be read says why in words that fit its damage.
TEST(LibraryUnreadableFiles, TheReasonFitsTheDamage)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        QString reason;
    };
    const QList<Case> cases{
        {"empty", "", "empty"},
        {"cut short", R"({"id": "0000)", "not valid JSON (cut short or damaged)"},
        {"not UTF-8", "{\"comment\": \"caf\xe9\"}", "not valid UTF-8 text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryLibrary library;
        const LibraryStore store(library.root());
        Session session = sessionNamed(sessionA);
        session.startedAt = QDateTime(QDate(2025, 1, 30), QTime(10, 0), Qt::UTC);
        store.saveSession(session);
        library.writeFile("Sessions/" + sessionA + "/Bugs/bug-01_01010101/bug.json", c.content);

        const LoadedLibrary loaded = store.load();
        EXPECT_TRUE(loaded.captures.isEmpty());
        EXPECT_EQ(loaded.unreadable,
                  (QList<UnreadableFile>{
                      {"Sessions/" + sessionA + "/Bugs/bug-01_01010101/bug.json", c.reason}}));
    }
}

// Captures alike share their texts once loaded; editing and saving one
// writes its whole record and leaves the others as they were.
TEST(LibrarySharedTexts, SavingOneOfManyAlikeCapturesKeepsEveryRecordWhole)
{
    TemporaryLibrary library;
    const LibraryStore store(library.root());
    QFile fixture(QStringLiteral(TOLLIX_TEST_DATA_DIR "/bugs/bug.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const BugCapture rich =
        BugCapture::fromJson(QJsonDocument::fromJson(fixture.readAll()).object());
    ASSERT_TRUE(rich.report && rich.report->reproductionSteps.size() == 2);
    Session session = sessionNamed("2026-02-01_120000_EEEEEEEE");
    store.saveSession(session);
    const InputEvent click =
        InputEvent::fromJson(QJsonObject{{"id", "E0000000-0000-4000-8000-0000000000AB"},
                                         {"kind", "click"},
                                         {"time", 3.0},
                                         {"count", 1}});
    for (const qint64 number : {1, 2, 3}) {
        BugCapture capture = rich;
        capture.id = QUuid::createUuid();
        capture.sessionID = session.id;
        capture.number = number;
        capture.folderName = QStringLiteral("bug-%1").arg(number);
        store.saveBug(capture, session);
        store.saveEvents({click}, capture, session);
    }

    const QList<CaptureSummary> loaded = store.load().captures;
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_TRUE(loaded[0].report->title.isSharedWith(loaded[2].report->title));
    BugCapture edited = loaded[1].whole();
    edited.comment = QStringLiteral("The total jumps twice");
    edited.report->reproductionSteps[1] = QStringLiteral("Click Pay twice");
    store.saveBug(edited, session);

    const QList<CaptureSummary> reloaded = store.load().captures;
    ASSERT_EQ(reloaded.size(), 3);
    EXPECT_EQ(reloaded[0].whole().toJson(), loaded[0].whole().toJson());
    EXPECT_EQ(reloaded[1].whole().toJson(), edited.toJson());
    EXPECT_EQ(reloaded[2].whole().toJson(), loaded[2].whole().toJson());
    const BugCapture changed = reloaded[1].whole();
    EXPECT_EQ(changed.report->reproductionSteps,
              (QList<QString>{rich.report->reproductionSteps[0], "Click Pay twice"}));
    EXPECT_EQ(changed.report->summary, rich.report->summary);
    EXPECT_EQ(changed.annotations, rich.annotations);
    for (const CaptureSummary &capture : reloaded)
        EXPECT_EQ(store.loadEvents(capture.whole(), session), QList<InputEvent>{click});
}

// A read told to stop, as a quitting program tells it, gives nothing.
TEST_F(LibraryFiles, AStoppedLoadGivesNothing)
{
    const LibraryStore store(library.root());
    ASSERT_FALSE(store.load().sessions.isEmpty());
    std::stop_source quitting;
    quitting.request_stop();
    const LoadedLibrary loaded = store.load(quitting.get_token());
    EXPECT_TRUE(loaded.sessions.isEmpty());
    EXPECT_TRUE(loaded.captures.isEmpty());
}
