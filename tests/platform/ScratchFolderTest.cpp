// Scratch folders are private while they live, gone when their work ends,
// and swept at a later start only when their work ended without them.

#include "platform/files/ScratchFolder.h"
#include "support/FolderSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <utime.h>

using namespace tollix;
using platform::ScratchFolder;
using test::FolderSnapshot;

namespace {

// The temporary folder of this test alone, so that a sweep meets nothing of
// other tests running beside it.
class ScratchFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_temporary.path()));
    }
    void TearDown() override { qputenv("TMPDIR", m_previous); }

    QString path(const QString &name) const { return m_temporary.filePath(name); }

    // A folder as a crash leaves it, made minutes ago.
    void leaveFolder(const QString &name, bool old = true) const
    {
        QDir().mkpath(path(name) + QStringLiteral("/frames"));
        QFile file(path(name) + QStringLiteral("/frames/frame-01.jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
        file.close();
        if (old)
            makeOld(name);
    }

    void makeOld(const QString &name) const
    {
        const utimbuf times{0, QDateTime::currentSecsSinceEpoch() - 600};
        ::utime(QFile::encodeName(path(name)).constData(), &times);
    }

private:
    QTemporaryDir m_temporary;
    QByteArray m_previous;
};

QFileDevice::Permissions ownerOnly()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
           QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
}

} // namespace

TEST_F(ScratchFolders, AFolderIsPrivateAndGoesWithItsWork)
{
    QString folderPath;
    {
        const ScratchFolder folder(QStringLiteral("tollix-agent-1-A"));
        ASSERT_TRUE(folder.isValid()) << folder.error().toStdString();
        folderPath = folder.path();
        EXPECT_EQ(QFileInfo(folderPath).permissions(), ownerOnly());
        QFile frame(folder.filePath(QStringLiteral("frame-01.jpg")));
        ASSERT_TRUE(frame.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFileInfo::exists(folderPath));
}

TEST_F(ScratchFolders, ASweepTakesOnlyWhatACrashLeftBehind)
{
    QTemporaryDir outside;
    QFile outsideFile(outside.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(outsideFile.open(QIODevice::WriteOnly));
    outsideFile.write("keep");
    outsideFile.close();
    const FolderSnapshot outsideBefore = FolderSnapshot::of(outside.path());

    const auto live = std::make_unique<ScratchFolder>(QStringLiteral("tollix-agent-2-LIVE"));
    ASSERT_TRUE(live->isValid());
    makeOld(QStringLiteral("tollix-agent-2-LIVE"));
    leaveFolder(QStringLiteral("tollix-agent-3-CRASHED"));
    leaveFolder(QStringLiteral("tollix-export-CRASHED"));
    leaveFolder(QStringLiteral("tollix-agent-4-JUST-MADE"), false);
    leaveFolder(QStringLiteral("someone-else-OLD"));
    ASSERT_TRUE(QFile::link(outside.path(), path(QStringLiteral("tollix-agent-5-LINK"))));

    EXPECT_EQ(ScratchFolder::removeAbandoned(
                  {QStringLiteral("tollix-agent-"), QStringLiteral("tollix-export-")}),
              2);

    const struct
    {
        const char *name;
        bool kept;
    } expected[] = {
        {"tollix-agent-2-LIVE", true},    {"tollix-agent-3-CRASHED", false},
        {"tollix-export-CRASHED", false}, {"tollix-agent-4-JUST-MADE", true},
        {"someone-else-OLD", true},       {"tollix-agent-5-LINK", true},
    };
    for (const auto &e : expected) {
        const QFileInfo entry(path(QString::fromUtf8(e.name)));
        EXPECT_EQ(entry.exists() || entry.isSymLink(), e.kept) << e.name;
    }
    EXPECT_EQ(FolderSnapshot::of(outside.path()), outsideBefore);
}
