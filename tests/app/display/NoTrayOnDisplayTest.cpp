// The real application on a desktop without a tray host (GNOME without its
// AppIndicator extension): the icon has nowhere to go, so the Bugs window
// opens at start and the user is told why.

#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "support/WaitFor.h"
#include "windows/shell/ShownWindows.h"

#include "model/Project.h"
#include "storage/LibraryStore.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

TEST(NoTrayOnDisplay, TheBugsWindowOpensAndSaysWhy)
{
    ASSERT_TRUE(test::hasTestDisplay());
    test::ShownWindows windows;
    // The tray of a test before this one has gone with its host.
    ASSERT_TRUE(
        test::waitFor([&] { return !windows.hasSelectionOwner("_NET_SYSTEM_TRAY_S0"); }, 30s));

    test::OnDisplayHost host;
    ASSERT_TRUE(host.isValid());
    const std::optional<Project> project =
        test::projectRecordingTheDisplay(QStringLiteral("No tray"));
    ASSERT_TRUE(project);
    LibraryStore(host.library()).saveProjects({*project});
    host.finishSetup(project->id);
    host.keepFullLog();
    host.setChannels(QProcess::SeparateChannels, QProcess::StandardError);
    ASSERT_TRUE(host.start(QStringLiteral(TOLLIX_BINARY)));

    EXPECT_TRUE(host.waitForOutput(QStringLiteral("No system tray"), 60s))
        << host.output().toStdString();
    const auto bugsWindowShown = [&] {
        for (const test::ShownWindows::Shown &shown : windows.list())
            if (shown.className == QStringLiteral("tollix") &&
                shown.title == QStringLiteral("Bugs"))
                return true;
        return false;
    };
    EXPECT_TRUE(test::waitFor(bugsWindowShown, 60s));
    host.stop(30s);
    EXPECT_EQ(host.process().exitStatus(), QProcess::NormalExit) << host.output().toStdString();
}
