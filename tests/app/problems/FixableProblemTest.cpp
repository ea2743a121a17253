#include "app/problems/FixableProblem.h"

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

TEST(FixableProblem, FixButtonLabels)
{
    using Place = FixableProblem::Place;
    const std::pair<Place, const char *> cases[] = {
        {FixableProblem::ProjectPlace{ProjectSection::analysis, std::nullopt}, "Open AI analysis"},
        {FixableProblem::ProjectPlace{ProjectSection::browser, QUuid::createUuid()},
         "Open Browser errors"},
        {FixableProblem::ProjectPlace{ProjectSection::permissions, std::nullopt},
         "Open Permissions & storage"},
        {FixableProblem::SystemPlace{}, "Check Again"},
    };
    for (const auto &[place, label] : cases)
        EXPECT_EQ(FixableProblem::actionTitle(place), QString::fromUtf8(label));
}

TEST(FixableProblem, OnlyTheFailingAgentCountsAsAnAgentFailure)
{
    FixableProblem failing = FixableProblem::aiProviderMissing();
    failing.chip = QStringLiteral("Agent not working");
    FixableProblem titledOnly = FixableProblem::aiProviderMissing();
    titledOnly.title = QStringLiteral("Agent not working");
    titledOnly.chip = QStringLiteral("Agent broken");
    FixableProblem otherKey = failing;
    otherKey.key = Key::fix;

    EXPECT_TRUE(failing.isAgentFailure());
    EXPECT_FALSE(FixableProblem::aiProviderMissing().isAgentFailure());
    EXPECT_FALSE(titledOnly.isAgentFailure());
    EXPECT_FALSE(otherKey.isAgentFailure());
}

TEST(FixableProblem, EveryFieldTakesPartInEquality)
{
    const FixableProblem base = FixableProblem::browserNotConnected();
    FixableProblem chip = base;
    chip.chip = QStringLiteral("No browser");
    FixableProblem forProject = base;
    forProject.place = FixableProblem::ProjectPlace{ProjectSection::browser, QUuid::createUuid()};
    FixableProblem noPlace = base;
    noPlace.place.reset();

    EXPECT_EQ(base, FixableProblem::browserNotConnected());
    EXPECT_NE(base, chip);
    EXPECT_NE(base, forProject);
    EXPECT_NE(base, noPlace);
    // Same key and title, different advice: a report of one replaces the other.
    EXPECT_NE(FixableProblem::inputMonitoringOff(), FixableProblem::inputMonitoringInactive());
    EXPECT_EQ(FixableProblem::inputMonitoringInactive().chip, "No keys logged");
}

TEST(FixableProblem, KeysReadOnlyTheirExactNames)
{
    EXPECT_EQ(fromText<Key>(u"hotKey"), Key::hotKey);
    EXPECT_EQ(fromText<Key>(u"library"), Key::library);
    EXPECT_EQ(fromText<Key>(u"HotKey"), std::nullopt);
    EXPECT_EQ(fromText<Key>(u""), std::nullopt);
    EXPECT_EQ(fixableProblemKeyText.allCases().size(), 17);
}

TEST(FixableProblem, EachTrackerHasAKeyOfItsOwnAndGitHubsNameStillReads)
{
    const std::pair<std::optional<IssueProvider>, Key> cases[] = {
        {IssueProvider::github, Key::github}, {IssueProvider::gitlab, Key::gitlab},
        {IssueProvider::jira, Key::jira},     {IssueProvider::linear, Key::linear},
        {std::nullopt, Key::github},
    };
    for (const auto &[tracker, key] : cases) {
        SCOPED_TRACE(tracker ? toText(*tracker).toStdString() : "none");
        EXPECT_EQ(FixableProblem::trackerKey(tracker), key);
        EXPECT_EQ(fromText<Key>(toText(key)), key);
    }
    EXPECT_EQ(fromText<Key>(u"github"), Key::github);
}

TEST(FixableProblem, NarrationPointsAtItsSettingsPageOrPermissions)
{
    const FixableProblem plain = FixableProblem::narrationOff(QStringLiteral("No microphone."));
    EXPECT_EQ(plain.place, FixableProblem::Place(FixableProblem::ProjectPlace{
                               ProjectSection::permissions, std::nullopt}));
    const QUrl url(QStringLiteral("settings://sound"));
    const FixableProblem linked = FixableProblem::narrationOff(QStringLiteral("Muted."), url);
    EXPECT_EQ(linked.place, FixableProblem::Place(FixableProblem::SystemPlace{url}));
    EXPECT_EQ(plain.chip, "Speech off");
    EXPECT_EQ(linked.chip, "Speech off");
}

TEST(FixableProblem, AWaylandSessionSaysWhyTheScreenIsMissing)
{
    EXPECT_TRUE(FixableProblem::screenRecordingOff(true).message.contains(u"Wayland"));
    EXPECT_FALSE(FixableProblem::screenRecordingOff(false).message.contains(u"Wayland"));
}

TEST(FixableProblem, TheBrowserProblemSaysHowToStartTheBrowserFoundHere)
{
    const FixableProblem found = FixableProblem::browserNotConnected(
        DebuggingBrowser{QStringLiteral("Brave"), QStringLiteral("/opt/brave.com/brave/brave")},
        9333, QStringLiteral("/home/ada/.local/share/tollix/browser-profile"));
    EXPECT_EQ(found.title, FixableProblem::browserNotConnected().title);
    EXPECT_EQ(found.place, FixableProblem::browserNotConnected().place);
    EXPECT_TRUE(found.message.contains(
        QStringLiteral("Quit Brave and start it with this command — Tollix connects by itself:\n"
                       "/opt/brave.com/brave/brave --remote-debugging-port=9333 "
                       "--user-data-dir=/home/ada/.local/share/tollix/browser-profile\n")))
        << found.message.toStdString();
    EXPECT_TRUE(found.message.contains(QStringLiteral("profile folder of its own")));

    const FixableProblem none = FixableProblem::browserNotConnected(std::nullopt, 9333, {});
    EXPECT_TRUE(none.message.contains(QStringLiteral("--remote-debugging-port=9333")))
        << none.message.toStdString();
}

// Each ready-made problem's fix opens the section where that fix is made,
// and a text that sends the user "under" a section names that section.
TEST(FixableProblem, EveryFixOpensTheSectionItsTextNames)
{
    using Place = FixableProblem::Place;
    const auto section = [](ProjectSection s) {
        return Place(FixableProblem::ProjectPlace{s, std::nullopt});
    };
    const struct
    {
        FixableProblem problem;
        Place place;
    } cases[] = {
        {FixableProblem::screenRecordingOff(), FixableProblem::SystemPlace{}},
        {FixableProblem::inputMonitoringOff(), FixableProblem::SystemPlace{}},
        {FixableProblem::inputMonitoringInactive(), FixableProblem::SystemPlace{}},
        {FixableProblem::accessibilityOff(), FixableProblem::SystemPlace{}},
        {FixableProblem::aiProviderMissing(), section(ProjectSection::analysis)},
        {FixableProblem::browserNotConnected(), section(ProjectSection::browser)},
        // A missing microphone or speech model: what Tollix may record.
        {FixableProblem::narrationOff(QStringLiteral("No microphone.")),
         section(ProjectSection::permissions)},
        {FixableProblem::newerLibrary(9), section(ProjectSection::permissions)},
        {FixableProblem::unreadableFiles({QStringLiteral("bug.json (not valid JSON)")}),
         section(ProjectSection::permissions)},
        {FixableProblem::recordingNotSaved(QStringLiteral("disk full")),
         section(ProjectSection::permissions)},
    };
    for (const auto &c : cases) {
        const std::string name = toText(c.problem.key).toStdString();
        EXPECT_EQ(c.problem.place, c.place) << name;
        const qsizetype under = c.problem.message.indexOf(u"under ");
        if (under < 0)
            continue;
        const auto *project = std::get_if<FixableProblem::ProjectPlace>(&c.place);
        ASSERT_TRUE(project) << name;
        EXPECT_TRUE(c.problem.message.mid(under + 6).startsWith(sectionTitle(project->section)))
            << name << ": " << c.problem.message.toStdString();
    }
}
