#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include "model/BugCapture.h"
#include "model/Session.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList filesNamed(const QString &root, const QString &name)
{
    QStringList found;
    QDirIterator it(root, {name}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

} // namespace

// A process that is told to end while it saves a capture finishes the
// capture first.
TEST(TerminationOnDisplay, SigtermWhileExportingLeavesNoCaptureSaving)
{
    ASSERT_TRUE(test::hasTestDisplay());
    test::TemporaryLibrary library;
    test::OnDisplayHost quitHost(test::OnDisplayHost::Home::shared, "offscreen");
    ASSERT_TRUE(quitHost.start(TOLLIX_QUIT_HOST, {library.root()}));
    QProcess &host = quitHost.process();

    ASSERT_TRUE(test::waitFor(
        [&] {
            return quitHost.output().contains("marked\n") || host.state() == QProcess::NotRunning;
        },
        60s));
    ASSERT_TRUE(quitHost.output().contains("marked\n")) << "host ended with " << host.exitCode();

    // The capture waits out its two-second post-roll now: it is being saved.
    host.terminate();
    const QStringList saving = filesNamed(library.root() + "/Sessions", "bug.json");
    ASSERT_EQ(saving.size(), 1);
    ASSERT_TRUE(test::waitFor([&host] { return host.state() == QProcess::NotRunning; }, 120s));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);

    const BugCapture saved = BugCapture::fromJson(readJson(saving.first()));
    EXPECT_EQ(saved.status, BugStatus::queued());
    EXPECT_TRUE(saved.clip);
    const QStringList sessions = filesNamed(library.root() + "/Sessions", "session.json");
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_TRUE(Session::fromJson(readJson(sessions.first())).endedAt);
}
