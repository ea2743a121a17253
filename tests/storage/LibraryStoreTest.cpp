#include "storage/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <unistd.h>

using tollix::LibraryStore;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 storedVersion(const QString &root)
{
    const QJsonObject info = QJsonDocument::fromJson(readFile(root + "/library.json")).object();
    return info.value("schemaVersion").toInteger(-1);
}

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(LibraryStore, EnvironmentRootIsCreatedWithLayoutAndCurrentVersion)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/nested/library";
    ScopedEnv env("TOLLIX_LIBRARY_ROOT", root.toUtf8());

    LibraryStore store;
    EXPECT_EQ(store.root(), root);
    EXPECT_TRUE(QFileInfo(root + "/Sessions").isDir());
    EXPECT_TRUE(QFileInfo(root + "/Buffer").isDir());
    EXPECT_EQ(readFile(root + "/library.json"), QByteArray(R"({"schemaVersion":2})"));
}

TEST(LibraryStore, ExplicitRootWinsAndMovesNothing)
{
    QTemporaryDir dir;
    ScopedEnv env("TOLLIX_LIBRARY_ROOT", (dir.path() + "/from-env").toUtf8());
    ScopedEnv data("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    writeFile(dir.path() + "/data/venlow/Sessions/s1/session.json", "{}");

    LibraryStore store(dir.path() + "/explicit");
    EXPECT_EQ(store.root(), dir.path() + "/explicit");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/from-env"));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/data/venlow/Sessions/s1/session.json"));
}

TEST(LibraryStore, FormerLibraryMovesOnceToTheDefaultPlace)
{
    struct Case
    {
        const char *name;
        bool formerIsFile;
        bool newExists;
        bool expectMoved;
    } cases[] = {
        {"former folder, no new one", false, false, true},
        {"both present", false, true, false},
        {"former is a plain file", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ScopedEnv data("XDG_DATA_HOME", dir.path().toUtf8());
        qunsetenv("TOLLIX_LIBRARY_ROOT");
        if (c.formerIsFile)
            writeFile(dir.path() + "/venlow", "not a folder");
        else
            writeFile(dir.path() + "/venlow/Sessions/old/session.json", "{}");
        if (c.newExists)
            QDir().mkpath(dir.path() + "/tollix");

        LibraryStore store;
        EXPECT_EQ(store.root(), dir.path() + "/tollix");
        EXPECT_EQ(QFileInfo::exists(dir.path() + "/tollix/Sessions/old/session.json"),
                  c.expectMoved);
        EXPECT_EQ(QFileInfo::exists(dir.path() + "/venlow"), !c.expectMoved);
    }
}

TEST(LibraryStore, SchemaVersionRules)
{
    struct Case
    {
        const char *name;
        QByteArray libraryJson; // empty: no file
        bool hasSessions;
        QByteArray expected;
    } cases[] = {
        {"new library", "", false, R"({"schemaVersion":2})"},
        {"newer version left alone", R"({"schemaVersion":3})", true, R"({"schemaVersion":3})"},
        {"current version left alone", R"({ "schemaVersion" : 2 })", true,
         R"({ "schemaVersion" : 2 })"},
        {"other key counts as missing, empty library", R"({"version":1})", false,
         R"({"schemaVersion":2})"},
        {"not JSON counts as missing, empty library", "garbage", false, R"({"schemaVersion":2})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (!c.libraryJson.isEmpty())
            writeFile(dir.path() + "/library.json", c.libraryJson);
        if (c.hasSessions)
            QDir().mkpath(dir.path() + "/Sessions/2025-01-31_140509_1A2B3C4D");
        LibraryStore store(dir.path());
        EXPECT_EQ(readFile(dir.path() + "/library.json"), c.expected);
    }
}

TEST(LibraryStore, LibraryWithSessionsButNoVersionIsMarkedOld)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Sessions/2025-01-31_140509_1A2B3C4D");
    LibraryStore store(dir.path());
    EXPECT_LE(storedVersion(dir.path()), 2);
    EXPECT_GE(storedVersion(dir.path()), 1);
}

TEST(LibraryStore, ClearBufferRemovesEverythingInside)
{
    QTemporaryDir dir;
    LibraryStore store(dir.path());
    writeFile(store.bufferDirectory() + "/seg-1.mp4", "x");
    writeFile(store.bufferDirectory() + "/.hidden", "x");
    writeFile(store.bufferDirectory() + "/sub/seg-2.mp4", "x");

    store.clearBuffer();
    EXPECT_TRUE(QDir(store.bufferDirectory())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());

    QDir(store.bufferDirectory()).removeRecursively();
    store.clearBuffer(); // a missing folder is no error
}

TEST(LibraryStore, DirectorySizeCountsHardLinksOnceAndSkipsHidden)
{
    QTemporaryDir dir;
    LibraryStore store(dir.path());
    const qint64 base = store.directorySize(); // library.json
    writeFile(dir.path() + "/Sessions/s/a.bin", QByteArray(1000, 'a'));
    ASSERT_EQ(::link(QFile::encodeName(dir.path() + "/Sessions/s/a.bin").constData(),
                     QFile::encodeName(dir.path() + "/Sessions/s/b.bin").constData()),
              0);
    writeFile(dir.path() + "/Sessions/s/.hidden", QByteArray(500, 'h'));
    writeFile(dir.path() + "/.cache/big", QByteArray(700, 'c'));

    EXPECT_EQ(store.directorySize() - base, 1000);
}

TEST(LibraryStore, FolderNameIgnoresTheUserLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QDateTime start(QDate(2025, 3, 4), QTime(9, 15, 2), Qt::LocalTime);
    const QUuid id("{9f8e7d6c-1111-2222-3333-444455556666}");
    EXPECT_EQ(LibraryStore::folderName(start, id), "2025-03-04_091502_9F8E7D6C");
    QLocale::setDefault(previous);
}
