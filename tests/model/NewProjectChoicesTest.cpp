#include "model/NewProjectChoices.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

Project existingProject()
{
    Project project;
    project.id = QUuid::createUuid();
    project.fixTarget = FixTarget::local("codex");
    project.trackerDefaults.insert("jira", TrackerDefault{});
    project.issueRepository = "old/repo";
    return project;
}

} // namespace

TEST(NewProjectChoices, IssueMode)
{
    NewProjectChoices choices;
    choices.mode = NewProjectMode::issue;
    choices.issueProvider = IssueProvider::github;
    choices.githubRepository = "  acme/shop\t";
    choices.source = RecordingSourceOption{"display:DP-1", "Display DP-1", ""};

    Project project = existingProject();
    choices.apply(project);
    EXPECT_EQ(project.defaultAction, CaptureAction::issue);
    EXPECT_EQ(project.issueRepository, "acme/shop");
    EXPECT_EQ(project.issueProvider, IssueProvider::github);
    EXPECT_TRUE(project.trackerDefaults.contains("jira"));
    EXPECT_EQ(project.fixTarget, FixTarget::local("codex")); // left as it was
    EXPECT_EQ(project.sourceKey, "display:DP-1");
    EXPECT_EQ(project.sourceDescription, "Display DP-1");

    choices.issueProvider = IssueProvider::jira;
    choices.source.reset();
    choices.apply(project);
    EXPECT_FALSE(project.trackerDefaults.contains("jira"));
    EXPECT_EQ(project.sourceKey, "");
}

TEST(NewProjectChoices, FixModes)
{
    struct Case
    {
        const char *name;
        NewProjectMode mode;
        bool useShell;
        std::optional<QString> agent;
        std::optional<FixTarget> fixTarget;
        QString shellCommand;
    } cases[] = {
        {"cloud", NewProjectMode::cloud, false, std::nullopt, FixTarget::ampOrbs(), ""},
        {"local shell wins over agent", NewProjectMode::local, true, QString("claude"),
         FixTarget::shell(), "npm run dev"},
        {"local agent", NewProjectMode::local, false, QString("claude"), FixTarget::local("claude"),
         ""},
        {"local with nothing", NewProjectMode::local, false, std::nullopt, std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewProjectChoices choices;
        choices.mode = c.mode;
        choices.useShell = c.useShell;
        choices.localAgentID = c.agent;
        choices.shellCommand = "npm run dev";
        choices.folder = "/home/me/shop";
        choices.ampProject = " acme/shop ";
        choices.orbSize = AmpOrbSize::xxxlarge;

        Project project = existingProject();
        choices.apply(project);
        EXPECT_EQ(project.defaultAction, CaptureAction::fix);
        EXPECT_EQ(project.fixTarget, c.fixTarget);
        if (c.mode == NewProjectMode::cloud) {
            EXPECT_EQ(project.ampProject, "acme/shop");
            EXPECT_EQ(project.ampOrbSize, "a1.3xlarge");
        } else {
            EXPECT_EQ(project.shellCommand, c.shellCommand);
            EXPECT_EQ(project.workingDirectory, "/home/me/shop");
        }
    }
}

TEST(NewProjectChoices, BrowserTabOptions)
{
    const QList<RecordingSourceOption> options = RecordingSourceOption::fromBrowserTabs(
        {{"DevTools", "devtools://devtools/bundled/inspector.html"},
         {"Settings", "chrome://settings"},
         {"Orders", "http://localhost:3000/app"},
         {"Home", "https://www.acme-shop.com/"},
         {"Odd", "not a url"}},
        "Chromium", "Chromium");
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0], (RecordingSourceOption{"window:Chromium:Orders",
                                                 "Chromium · localhost:3000/app", "App"}));
    EXPECT_EQ(options[1].label, "Chromium · www.acme-shop.com");
    EXPECT_EQ(options[1].suggestion, "Acme Shop");
    EXPECT_EQ(options[2].label, "Chromium · not a url");
    EXPECT_EQ(options[2].suggestion, "");
}

TEST(ProjectNaming, Names)
{
    const struct
    {
        QString (*function)(const QString &);
        const char *input;
        const char *expected;
    } cases[] = {
        {ProjectNaming::nameFromURL, "https://x.com/acme-shop/my_orders", "My Orders"},
        {ProjectNaming::nameFromURL, "https://www.acme-shop.io:8080/", "Acme Shop"},
        {ProjectNaming::nameFromURL, "file:///home/me/index.html", ""},
        {ProjectNaming::lastPathComponent, "/home/me/shop/", "shop"},
        {ProjectNaming::lastPathComponent, "C:\\work\\shop", "shop"},
        {ProjectNaming::lastPathComponent, "/", ""},
        {ProjectNaming::suggestedName, "./dev.sh --watch", "dev"},
        {ProjectNaming::suggestedName, "~/tools/serve", "tools"},
        {ProjectNaming::suggestedName, ".env", ".env"},
        {ProjectNaming::suggestedName, "archive.tar.gz", "archive.tar"},
        {ProjectNaming::suggestedName, "./../.", ""},
        {ProjectNaming::suggestedName, "   ", ""},
        {ProjectNaming::capitalizedWords, "my-great_app  name", "My Great App Name"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.function(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(NewProjectChoices, LabelsJoinWithAMiddleDot)
{
    EXPECT_EQ(NewProjectChoices::joinedNonEmpty({"Linear", "", "ENG"}), "Linear · ENG");
    EXPECT_EQ(NewProjectChoices::joinedNonEmpty({"", ""}), "");
    EXPECT_EQ(menuLabel(AmpOrbSize::xxxlarge), "3X Large · a1.3xlarge");
    EXPECT_EQ(fromText<AmpOrbSize>(u"a1.3xlarge"), AmpOrbSize::xxxlarge);
    EXPECT_EQ(fromText<AmpOrbSize>(u"A1.tiny"), std::nullopt);
}
