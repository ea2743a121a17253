#include "support/WaitFor.h"

#include "ui/shell/RelaunchController.h"
#include "ui/shell/SingleInstance.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace tollix;

namespace {

// The running instance with the relaunch rules behind its single-instance
// channel, keeping what each later start made it do.
struct Running
{
    QTemporaryDir folder;
    QString name = folder.filePath(QStringLiteral("tollix-relaunch.sock"));
    SingleInstance instance{name};
    bool setupUnfinished = false;
    int setupShown = 0;
    int bugsShown = 0;
    int barRevealed = 0;
    QList<QStringList> carriedOut;
    RelaunchController relaunch{hooks()};

    Running()
    {
        QObject::connect(&instance, &SingleInstance::argumentsReceived, &relaunch,
                         &RelaunchController::handOverReceived);
    }

    RelaunchController::Hooks hooks()
    {
        RelaunchController::Hooks made;
        made.setupUnfinished = [this] { return setupUnfinished; };
        made.showSetupWindow = [this] { ++setupShown; };
        made.showBugsWindow = [this] { ++bugsShown; };
        made.revealCaptureBar = [this] { ++barRevealed; };
        made.openArguments = [this](const QStringList &arguments) { carriedOut.append(arguments); };
        return made;
    }

    // A later start with arguments, which blocks while it hands over: it
    // runs on a thread of its own while this one serves.
    bool startAgain(const QStringList &arguments)
    {
        const qsizetype before = carriedOut.size();
        std::atomic<bool> handed = false;
        std::atomic<bool> done = false;
        QThread *later = QThread::create([&] {
            SingleInstance second(name);
            handed = second.handOver(arguments);
            done = true;
        });
        later->start();
        const bool ended = test::waitFor([&] { return bool(done); });
        later->wait();
        delete later;
        return ended && handed && test::waitFor([&] { return carriedOut.size() == before + 1; });
    }
};

} // namespace

// Started again from a launcher, Tollix answers with a window: the setup
// window while setup is unfinished, else the Bugs window. A start that only
// carries a hot key's command or a sign-in's link brings none forward.
TEST(Relaunch, APlainStartBringsAWindowForward)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        bool setupUnfinished;
        int setupShown;
        int bugsShown;
    };
    const QList<Case> cases{
        {"plain, set up", {}, false, 0, 1},
        {"plain, setup unfinished", {}, true, 1, 0},
        {"an unknown argument", {QStringLiteral("--verbose")}, false, 0, 1},
        {"the mark key's command", {QStringLiteral("--mark")}, false, 0, 0},
        {"the tool wheel's command", {QStringLiteral("--tool-wheel")}, true, 0, 0},
        {"a sign-in's link", {QStringLiteral("tollix://auth/callback?code=1")}, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Running running;
        ASSERT_TRUE(running.instance.listen());
        running.setupUnfinished = c.setupUnfinished;
        ASSERT_TRUE(running.startAgain(c.arguments));
        EXPECT_EQ(running.setupShown, c.setupShown);
        EXPECT_EQ(running.bugsShown, c.bugsShown);
        EXPECT_EQ(running.barRevealed, c.setupShown + c.bugsShown);
        // The arguments are carried out either way.
        EXPECT_EQ(running.carriedOut, QList<QStringList>{c.arguments});
    }
}
