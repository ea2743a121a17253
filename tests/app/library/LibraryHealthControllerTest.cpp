// The library's health on its own: start-up's findings show as one problem
// and later ones at once, and the recording's write problem comes and goes.

#include "app/library/LibraryHealthController.h"
#include "app/problems/ProblemsController.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/TemporaryLibrary.h"

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class LibraryHealthControllerTest : public ::testing::Test
{
protected:
    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    ProblemsController problems{settings, nullptr, nullptr, [](const FixableProblem::Place &) {}};
    LibraryHealthController health{store, problems};
};

TEST_F(LibraryHealthControllerTest, StartUpsFindingsShowAsOneProblemAndLaterOnesAtOnce)
{
    health.setUnreadableFiles(
        {{QStringLiteral("Sessions/A/bug.json"), QStringLiteral("not valid JSON")}});
    EXPECT_EQ(health.unreadableFiles(),
              QStringList{QStringLiteral("Sessions/A/bug.json (not valid JSON)")});
    health.noteDamagedSettings(QStringLiteral("/home/u/.config/tollix/defaults.json.damaged"));
    EXPECT_FALSE(problems.problems().contains(Key::libraryFiles));

    health.showLibraryHealth();
    const QString message = problems.problems().value(Key::libraryFiles).message;
    EXPECT_TRUE(message.contains(u"Sessions/A/bug.json (not valid JSON)"));
    EXPECT_TRUE(message.contains(u"kept as defaults.json.damaged"));

    problems.clearProblem(Key::libraryFiles);
    health.setUnreadableFiles({});
    health.noteDamagedSettings(QStringLiteral("/tmp/settings.damaged"));
    EXPECT_TRUE(problems.problems().value(Key::libraryFiles).message.contains(u"settings.damaged"));
}

TEST_F(LibraryHealthControllerTest, TheRecordingsWriteProblemComesAndGoes)
{
    health.recordingWritesChanged(QStringLiteral("No space left on device"));
    EXPECT_TRUE(
        problems.problems().value(Key::recordingStorage).message.contains(u"No space left"));
    health.recordingWritesChanged(std::nullopt);
    EXPECT_FALSE(problems.problems().contains(Key::recordingStorage));
}

} // namespace
