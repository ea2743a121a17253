#include "support/WaitFor.h"

#include "ui/shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace tollix;

TEST(SingleInstance, ALaterStartHandsItsArgumentsToTheRunningOne)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("tollix-test.sock"));
    SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::argumentsReceived);

    // The later start blocks while it hands over, so it runs on a thread of
    // its own while this one serves.
    std::atomic<bool> handed = false;
    std::atomic<bool> done = false;
    QThread *later = QThread::create([&] {
        SingleInstance second(name);
        handed = second.handOver({QStringLiteral("tollix://auth?code=1"), QStringLiteral("é x")});
        done = true;
    });
    later->start();
    ASSERT_TRUE(test::waitFor([&] { return bool(done); }));
    later->wait();
    delete later;
    EXPECT_TRUE(handed);
    ASSERT_TRUE(test::waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received.first().first().toStringList(),
              QStringList({QStringLiteral("tollix://auth?code=1"), QStringLiteral("é x")}));

    // A second listener on the same name is refused.
    SingleInstance another(name);
    EXPECT_FALSE(another.listen());
}

TEST(SingleInstance, ASocketLeftByAnEndedInstanceIsTakenOver)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("tollix-test.sock"));
    // A plain file where the socket was: nobody answers on it.
    QFile stale(name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    SingleInstance instance(name);
    EXPECT_FALSE(instance.handOver({}));
    EXPECT_TRUE(instance.listen());
}

TEST(SingleInstance, TheServerNameIsPrivateToTheUser)
{
    const QString name = SingleInstance::serverName();
    EXPECT_TRUE(name.contains(QStringLiteral("com.tollix.app")));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        EXPECT_TRUE(name.startsWith(runtime));
    }
}
