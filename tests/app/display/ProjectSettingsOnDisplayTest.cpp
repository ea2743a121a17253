// The project settings pages in the real application on the test display,
// each change made as a person makes it and read back from the files the
// application keeps: a tracker connected from the Issues section and used
// by a second project, a shell command's working folder, an excluded site,
// and a leader key adopted from the user's editor that then leads a chord.

#include "TestXClient.h"
#include "display/SettingsHostDriver.h"
#include "support/FakeHttpServerThread.h"
#include "support/TestKeyring.h"
#include "support/WaitFor.h"

#include "model/Project.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"
#include "storage/LibraryStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

using namespace tollix;
using namespace std::chrono_literals;
using test::FakeResponse;

namespace {

const QString gitLabAccount = QStringLiteral("tracker-gitlab");

class ProjectSettingsOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(host.isValid());
        // No agent tools to look for: the fix section's scan stays quick.
        host.setPath(QStringLiteral("/usr/bin:/bin"));
        for (const char *name : {"Storefront", "Checkout"}) {
            std::optional<Project> project =
                test::projectRecordingTheDisplay(QString::fromUtf8(name));
            ASSERT_TRUE(project);
            projects.append(*project);
        }
        LibraryStore(host.library()).saveProjects(projects);
        host.finishSetup(projects[0].id,
                         [](AppSettings &settings) { settings.setMcpEnabled(false); });
    }

    void TearDown() override { host.stop(30s); }

    std::optional<Project> storedProject(const QUuid &id) const
    {
        for (const Project &project : LibraryStore(host.library()).loadProjects())
            if (project.id == id)
                return project;
        return std::nullopt;
    }

    // Waits until projects.json says the project files its issues to GitLab.
    bool filesToGitLab(const QUuid &id) const
    {
        return test::waitFor(
            [&] {
                const std::optional<Project> project = storedProject(id);
                return project && project->issueProvider == IssueProvider::gitlab;
            },
            30s);
    }

    // A copy: some settings are read as a reference into the settings
    // object, which is gone once this returns.
    template<class Value> std::decay_t<Value> stored(Value (AppSettings::*read)() const)
    {
        platform::UserDefaults defaults(host.settingsFile());
        return (AppSettings(defaults).*read)();
    }

    test::OnDisplayHost host;
    test::SettingsHostDriver settings{host};
    QList<Project> projects;
};

} // namespace

TEST_F(ProjectSettingsOnDisplay, ATrackerConnectedInTheIssuesSectionIsUsedByAnotherProject)
{
    ASSERT_TRUE(test::TestKeyring::available());
    test::TestKeyring::clear(KeychainStore::service(), gitLabAccount);
    test::FakeHttpServerThread gitlab;
    gitlab.server().route("GET", "/api/v4/personal_access_tokens/self",
                          FakeResponse::json(200, R"({"active":true,"scopes":["api"]})"));
    gitlab.server().route("GET", "/api/v4/user",
                          FakeResponse::json(200, R"({"id":17,"username":"ada"})"));
    gitlab.server().route(
        "GET", "/api/v4/projects",
        FakeResponse::json(200, R"([{"id":7,"path_with_namespace":"shop/web"}])"));
    gitlab.server().routePrefix("GET", "/api/v4/projects/", FakeResponse::json(200, "[]"));

    ASSERT_TRUE(settings.start()) << settings.log();
    ASSERT_TRUE(settings.showSection(QStringLiteral("issues"))) << settings.log();
    ASSERT_TRUE(settings.click(QStringLiteral("button Connect in row:gitlab"))) << settings.log();

    // The self-managed server, its address and a token; Verify, then Save.
    ASSERT_TRUE(settings.click(QStringLiteral("combo Server"))) << settings.log();
    ASSERT_TRUE(settings.click(QStringLiteral("menu Self-managed GitLab"))) << settings.log();
    // The address starts as GitLab.com's; the user's replaces it.
    ASSERT_TRUE(settings.click(QStringLiteral("field GitLab URL"))) << settings.log();
    ASSERT_TRUE(settings.press({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(settings.type(gitlab.server().baseUrl().toString()));
    ASSERT_TRUE(settings.click(QStringLiteral("field Personal access token"))) << settings.log();
    ASSERT_TRUE(settings.type(QStringLiteral("glpat-display-token")));
    ASSERT_TRUE(settings.click(QStringLiteral("button Verify"))) << settings.log();
    ASSERT_TRUE(settings.click(QStringLiteral("button Save"))) << settings.log() << "\nthe sheet:\n"
                                                               << settings.sheetTexts();
    EXPECT_TRUE(filesToGitLab(projects[0].id))
        << "the connecting project does not file to GitLab: " << settings.log();

    // The other project, made active with the switcher's keys, takes the
    // connected tracker with "Use here".
    ASSERT_TRUE(settings.focusWindow()) << settings.log();
    ASSERT_TRUE(settings.pressUntil({"alt+h", "g", "o"}, QStringLiteral("section overview")))
        << settings.log();
    ASSERT_TRUE(settings.pressUntil({"Return"}, QStringLiteral("switcher open"))) << settings.log();
    ASSERT_TRUE(settings.pressUntil({"j", "Return"}, QStringLiteral("active Checkout")))
        << settings.log();
    EXPECT_EQ(storedProject(projects[1].id)->issueProvider, std::nullopt);
    ASSERT_TRUE(settings.click(QStringLiteral("button Use here in row:gitlab"))) << settings.log();
    EXPECT_TRUE(filesToGitLab(projects[1].id))
        << "Use here did not reach projects.json: " << settings.log();
    test::TestKeyring::clear(KeychainStore::service(), gitLabAccount);
}

TEST_F(ProjectSettingsOnDisplay, TheShellCommandsChosenFolderIsStored)
{
    const QString folder = host.homePath(QStringLiteral("work/shop"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(settings.start()) << settings.log();
    ASSERT_TRUE(settings.showSection(QStringLiteral("fix"))) << settings.log();
    ASSERT_TRUE(settings.click(QStringLiteral("button Configure in row:shell"))) << settings.log();

    ASSERT_TRUE(settings.click(QStringLiteral("field ./scripts/fix.sh"))) << settings.log();
    ASSERT_TRUE(settings.type(QStringLiteral("make fix")));
    // The folder dialog: the path typed into its name field, then Return,
    // once more if the first only took the completion.
    ASSERT_TRUE(settings.click(QStringLiteral("button Choose…"))) << settings.log();
    ASSERT_TRUE(settings.click(QStringLiteral("field fileNameEdit"))) << settings.log();
    ASSERT_TRUE(settings.press({QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(settings.type(folder));
    const auto dialogGone = [&] { return !settings.shows(QStringLiteral("field fileNameEdit")); };
    for (int turn = 0; turn < 3 && !dialogGone(); ++turn) {
        ASSERT_TRUE(settings.press({QStringLiteral("Return")}));
        test::waitFor(dialogGone, 10s);
    }
    ASSERT_TRUE(dialogGone()) << "the folder dialog stayed: " << settings.log();

    ASSERT_TRUE(settings.click(QStringLiteral("button Save"))) << settings.log();
    std::optional<Project> saved;
    EXPECT_TRUE(test::waitFor(
        [&] {
            saved = storedProject(projects[0].id);
            return saved && !saved->workingDirectory.isEmpty();
        },
        30s))
        << "no folder in projects.json: " << settings.log();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->workingDirectory, folder);
    EXPECT_EQ(saved->shellCommand, QStringLiteral("make fix"));
}

TEST_F(ProjectSettingsOnDisplay, AnExcludedSiteIsWrittenToTheSettingsFile)
{
    ASSERT_TRUE(settings.start()) << settings.log();
    ASSERT_TRUE(settings.showSection(QStringLiteral("privacy"))) << settings.log();
    ASSERT_TRUE(settings.click(QStringLiteral("button Configure"))) << settings.log();

    ASSERT_TRUE(settings.click(QStringLiteral("field example.com"))) << settings.log();
    ASSERT_TRUE(settings.type(QStringLiteral("https://Bank.Example.com/login")));
    ASSERT_TRUE(settings.press({QStringLiteral("Return")}));
    EXPECT_TRUE(test::waitFor(
        [&] {
            return stored(&AppSettings::excludedSites) ==
                   QStringList{QStringLiteral("bank.example.com")};
        },
        30s))
        << "the settings file holds "
        << stored(&AppSettings::excludedSites).join(u',').toStdString();
    // Return in the field added the site and left the sheet open.
    EXPECT_TRUE(settings.click(QStringLiteral("button Done"))) << settings.log();
}

TEST_F(ProjectSettingsOnDisplay, ALeaderKeyAdoptedFromVimLeadsTheNextChord)
{
    // The user's vimrc sets a comma leader; the home is the test's own.
    const QString home = host.homePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    QFile vimrc(home + QStringLiteral("/.vimrc"));
    ASSERT_TRUE(vimrc.open(QIODevice::WriteOnly));
    vimrc.write("set number\nlet mapleader = \",\"\n");
    vimrc.close();
    host.setVariable(QStringLiteral("HOME"), home);

    ASSERT_TRUE(settings.start()) << settings.log();
    ASSERT_TRUE(settings.showSection(QStringLiteral("shortcuts"))) << settings.log();
    ASSERT_TRUE(settings.click(QStringLiteral("button Use"))) << settings.log();
    ASSERT_TRUE(
        test::waitFor([&] { return stored(&AppSettings::leaderKey) == QStringLiteral(","); }, 30s))
        << "the leader key was not stored: " << settings.log();

    // The leader, then s: recording starts. The letter counts only within a
    // second of the leader by the display's clock, and on a loaded machine
    // the key presser itself may be held that long between the two keys, so
    // a chord that sets nothing off is pressed again. A chord that worked
    // late still shows as the line it printed.
    bool recording = false;
    for (int attempt = 0; attempt < 3 && !recording; ++attempt) {
        ASSERT_TRUE(settings.focusWindow()) << settings.log();
        ASSERT_TRUE(settings.press({QStringLiteral("comma"), QStringLiteral("s")}));
        recording = settings.lineStarting(QStringLiteral("recording"), 30s).has_value();
    }
    EXPECT_TRUE(recording) << "the chord did not start recording: " << settings.log();
}
