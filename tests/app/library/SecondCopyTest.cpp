// A second copy of the application that misses the running one (another
// runtime folder, so another single-instance socket) and meets its library:
// it says who holds the library and ends without touching it. No display:
// both copies run on the offscreen platform.

#include "display/OnDisplayHost.h"
#include "support/FolderSnapshot.h"
#include "support/WaitFor.h"

#include "model/BugCapture.h"
#include "model/JsonCoding.h"
#include "model/Session.h"
#include "storage/LibraryLock.h"
#include "storage/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

using namespace tollix;
using namespace std::chrono_literals;
using test::FolderSnapshot;

namespace {

// The environment of a copy started without a display, in the host's home
// but with the runtime folder runtime.
QProcessEnvironment withoutDisplay(const test::OnDisplayHost &host, const QString &runtime)
{
    QProcessEnvironment environment = host.environment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return environment;
}

// What a start on its own would change: a session still open, a capture
// still being saved, and a recording buffer.
void writeLibraryWithWorkLeft(const QString &root)
{
    const LibraryStore store(root);
    Session session;
    session.id = QUuid::createUuid();
    session.name = QStringLiteral("Session");
    session.startedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    session.folderName = LibraryStore::folderName(session.startedAt, session.id);
    store.saveSession(session);
    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = session.id;
    capture.number = 1;
    capture.createdAt = session.startedAt.addSecs(30);
    capture.status = BugStatus::saving();
    capture.folderName = QStringLiteral("bug-01_") + json::uuidText(capture.id).left(8);
    store.saveBug(capture, session);
    QFile segment(store.bufferDirectory() + QStringLiteral("/seg-RUNNING.mp4"));
    ASSERT_TRUE(segment.open(QIODevice::WriteOnly));
    segment.write("the running copy's recording");
}

} // namespace

TEST(SecondCopy, EndsWithWhoHoldsTheLibraryAndLeavesItAsItWas)
{
    const struct
    {
        const char *name;
        // Starts the copy that holds the library; its process id.
        std::function<qint64(test::OnDisplayHost &, QProcess &)> startHolder;
        bool workLeft;
    } cases[] = {
        {"another program holds the library",
         [](test::OnDisplayHost &host, QProcess &holder) -> qint64 {
             holder.start(QStringLiteral("flock"),
                          {QStringLiteral("--exclusive"),
                           host.library() + u'/' + QString::fromLatin1(LibraryLock::fileName),
                           QStringLiteral("sleep"), QStringLiteral("600")});
             return holder.waitForStarted() ? holder.processId() : 0;
         },
         true},
        {"a first copy of Tollix runs on it",
         [](test::OnDisplayHost &host, QProcess &holder) -> qint64 {
             holder.setProcessEnvironment(
                 withoutDisplay(host, host.homePath(QStringLiteral("run-first"))));
             holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
             holder.start(QStringLiteral(TOLLIX_BINARY), {});
             return holder.waitForStarted() ? holder.processId() : 0;
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::OnDisplayHost host(test::OnDisplayHost::Home::own, QStringLiteral("offscreen"));
        ASSERT_TRUE(host.isValid());
        if (c.workLeft) {
            writeLibraryWithWorkLeft(host.library());
        } else {
            const LibraryStore made(host.library());
        }

        QProcess holder;
        const qint64 holderID = c.startHolder(host, holder);
        ASSERT_NE(holderID, 0);
        const QString lockFile = host.library() + u'/' + QString::fromLatin1(LibraryLock::fileName);
        ASSERT_TRUE(
            test::waitFor([&] { return LibraryLock::holderOf(lockFile) == holderID; }, 60s));
        const FolderSnapshot before = FolderSnapshot::of(host.library());

        QProcess second;
        second.setProcessEnvironment(
            withoutDisplay(host, host.homePath(QStringLiteral("run-second"))));
        second.start(QStringLiteral(TOLLIX_BINARY), {});
        ASSERT_TRUE(second.waitForStarted());
        ASSERT_TRUE(second.waitForFinished(120'000));

        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(second.readAllStandardError());
        EXPECT_TRUE(said.contains(QStringLiteral("Another Tollix (process %1) is already using the "
                                                 "library at %2")
                                      .arg(holderID)
                                      .arg(host.library())))
            << said.toStdString();
        const FolderSnapshot after = FolderSnapshot::of(host.library());
        EXPECT_EQ(after, before) << before.differencesFrom(after).toStdString();
        // The copy that holds the library goes on.
        EXPECT_EQ(holder.state(), QProcess::Running);

        holder.terminate();
        if (!holder.waitForFinished(30'000)) {
            holder.kill();
            holder.waitForFinished();
        }
    }
}
