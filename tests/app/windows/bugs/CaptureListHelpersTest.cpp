#include "model/AgentCLI.h"
#include "ui/latest/CaptureListFormat.h"
#include "ui/latest/CapturesFocusItem.h"
#include "ui/latest/ListKeyNavigator.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

HandoffInfo handoff(HandoffInfo::State state, std::optional<QString> agent = std::nullopt)
{
    HandoffInfo info;
    info.state = state;
    info.agent = std::move(agent);
    return info;
}

TEST(CaptureListFormatTest, StatusLines)
{
    const QDateTime created(QDate(2024, 3, 7), QTime(12, 0), Qt::UTC);
    const QDateTime filed(QDate(2024, 4, 19), QTime(12, 0), Qt::UTC);
    HandoffInfo fixed = handoff(HandoffInfo::State::done);
    fixed.resolvedAt = QDateTime(QDate(2024, 5, 2), QTime(12, 0), Qt::UTC);
    const AgentCLI &first = AgentCLI::catalog().first();
    using S = HandoffInfo::State;
    struct Case
    {
        BugStatus status;
        std::optional<HandoffInfo> handoff;
        std::optional<QString> tracker;
        std::optional<QDateTime> issueDate;
        QString text;
    };
    const QList<Case> cases{
        {BugStatus::saving(), {}, {}, {}, "Saving"},
        {BugStatus::queued(), {}, {}, {}, "Queued"},
        {BugStatus::savedForLater(), fixed, "github", filed, "Saved · Mar 7"},
        {BugStatus::waitingForProvider(), {}, {}, {}, "Waiting for AI"},
        {BugStatus::analyzing(), {}, {}, {}, "Analyzing"},
        {BugStatus::analyzed(), handoff(S::pending), "github", filed, "Fix queued"},
        // An agent text that starts with a catalogue id names that agent.
        {BugStatus::analyzed(),
         handoff(S::claimed, first.id + "-2.1"),
         {},
         {},
         "Fixing · " + first.name},
        {BugStatus::failed("x"), handoff(S::claimed), {}, {}, "Fixing · agent"},
        {BugStatus::analyzed(), fixed, "github", filed, "Fixed · May 2"},
        // No resolution date: the day it was captured.
        {BugStatus::analyzed(), handoff(S::done), {}, {}, "Fixed · Mar 7"},
        {BugStatus::failed("boom"), {}, "gitlab", filed, "GitLab · Apr 19"},
        {BugStatus::analyzed(), {}, "jira", {}, "Jira · Mar 7"},
        {BugStatus::failed("boom"), {}, {}, {}, "Failed · Mar 7"},
        {BugStatus::analyzed(), {}, {}, {}, "Analyzed · Mar 7"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            CaptureListFormat::statusLine(c.status, c.handoff, c.tracker, c.issueDate, created),
            c.text);
    }
}

TEST(CaptureListFormatTest, AgentAndTrackerNames)
{
    const AgentCLI &first = AgentCLI::catalog().first();
    const QList<std::pair<std::optional<QString>, QString>> agents{
        {std::nullopt, "agent"},        {QString(), "agent"},
        {"amp-orbs", "AmpCode Orbs"},   {first.id.toUpper() + "-beta", first.name},
        {"Some Helper", "Some Helper"},
    };
    for (const auto &[agent, name] : agents)
        EXPECT_EQ(CaptureListFormat::agentName(agent), name)
            << agent.value_or("none").toStdString();

    const QList<std::pair<QString, QString>> trackers{
        {"linear", "Linear"},
        {"GITHUB", "GitHub"},
        {"GitLab", "GitLab"},
        {"jira", "Jira"},
        {"redmine", "Redmine"},
        {"my TRACKER", "My Tracker"},
        {"", ""},
        // A word's first character is title-cased whole, which is not
        // always its upper case.
        {"ßtraße", "Sstraße"},
        {"ǆungla", "ǅungla"},
        {"ﬀoo tracker", "Ffoo Tracker"},
        {"𐐨𐐨 tracker", "𐐀𐐨 Tracker"},
        {"e\u0301tude", "E\u0301tude"},
        {"ŉ-track", "ʼN-track"},
    };
    for (const auto &[tracker, name] : trackers)
        EXPECT_EQ(CaptureListFormat::trackerName(tracker), name) << tracker.toStdString();
}

TEST(CaptureListFormatTest, OpeningTextsAndProjectHint)
{
    EXPECT_EQ(CaptureListFormat::openingLinkText(true, QStringLiteral("github")),
              "Opening pull request…");
    EXPECT_EQ(CaptureListFormat::openingLinkText(false, std::nullopt), "Opening issue…");
    EXPECT_EQ(CaptureListFormat::openingLinkText(false, QStringLiteral("gitlab")),
              "Opening GitLab issue…");
    // The hint names the key the shortcut router acts on.
    EXPECT_EQ(CaptureListFormat::changeProjectHint({}), QStringLiteral("Change project · Super+F"));
    EXPECT_EQ(CaptureListFormat::changeProjectHint(QStringLiteral("Ctrl + Space")),
              QStringLiteral("Change project · Super+F or Ctrl + Space F"));
    EXPECT_EQ(CaptureListFormat::changeProjectHint(QStringLiteral("Super + F")),
              QStringLiteral("Change project · Super + F F"));
}

TEST(ListKeyNavigatorTest, KeysAgainstAClock)
{
    using Arrow = ListKeyNavigator::Arrow;
    using Outcome = ListKeyNavigator::Outcome;
    const Outcome none;
    const Outcome consumed{Outcome::Kind::consumed, 0};
    // A step: a key (an arrow or characters) at a time, with the selection
    // and the list's length.
    struct Step
    {
        Arrow arrow;
        QString text;
        std::optional<int> selection;
        int count;
        double at;
        Outcome outcome;
    };
    struct Case
    {
        const char *name;
        QList<Step> steps;
    };
    const QList<Case> cases{
        {"an empty list handles nothing",
         {{Arrow::none, "g", {}, 0, 0, none}, {Arrow::down, "", {}, 0, 0, none}}},
        {"down wraps", {{Arrow::none, "j", 2, 3, 0, Outcome::moveTo(0)}}},
        {"up wraps", {{Arrow::up, "", 0, 3, 0, Outcome::moveTo(2)}}},
        {"no selection",
         {{Arrow::down, "", {}, 3, 0, Outcome::moveTo(0)},
          {Arrow::none, "k", {}, 3, 0, Outcome::moveTo(2)}}},
        {"out of range comes back", {{Arrow::none, "j", 7, 3, 0, Outcome::moveTo(2)}}},
        {"G is the last, g is not", {{Arrow::none, "G", 0, 3, 0, Outcome::moveTo(2)}}},
        {"g o within a second",
         {{Arrow::none, "g", 1, 3, 10, consumed},
          {Arrow::none, "o", 1, 3, 10.4, Outcome::moveTo(0)}}},
        {"g o exactly a second apart",
         {{Arrow::none, "g", 1, 3, 10, consumed},
          {Arrow::none, "o", 1, 3, 11, Outcome::moveTo(0)}}},
        {"g o too late",
         {{Arrow::none, "g", 1, 3, 10, consumed}, {Arrow::none, "o", 1, 3, 11.5, none}}},
        {"o alone", {{Arrow::none, "o", 1, 3, 0, none}}},
        {"g g re-arms",
         {{Arrow::none, "g", 1, 3, 10, consumed},
          {Arrow::none, "g", 1, 3, 10.8, consumed},
          {Arrow::none, "o", 1, 3, 11.6, Outcome::moveTo(0)}}},
        {"another key ends the chord",
         {{Arrow::none, "g", {}, 3, 10, consumed},
          {Arrow::none, "j", {}, 3, 10.1, Outcome::moveTo(0)},
          {Arrow::none, "o", 0, 3, 10.2, none}}},
        {"an unknown key ends the chord",
         {{Arrow::none, "g", 1, 3, 10, consumed},
          {Arrow::none, "x", 1, 3, 10.1, none},
          {Arrow::none, "o", 1, 3, 10.2, none}}},
    };
    for (const Case &c : cases) {
        ListKeyNavigator navigator;
        for (qsizetype i = 0; i < c.steps.size(); ++i) {
            const Step &s = c.steps[i];
            EXPECT_EQ(navigator.handle(s.arrow, s.text, s.selection, s.count, s.at), s.outcome)
                << c.name << ", step " << i;
        }
    }
}

// The captures panel still jumps at exactly one second, the Latest inbox
// no longer does.
TEST(ListKeyNavigatorTest, EachListSaysWhetherTheWindowsLastInstantCounts)
{
    using End = ListKeyNavigator::WindowEnd;
    const ListKeyNavigator::Outcome jump = ListKeyNavigator::Outcome::moveTo(0);
    const ListKeyNavigator::Outcome none;
    const struct
    {
        End end;
        double after;
        ListKeyNavigator::Outcome outcome;
    } cases[] = {
        {End::included, 0.5, jump}, {End::included, 1.0, jump},   {End::included, 1.001, none},
        {End::excluded, 0.5, jump}, {End::excluded, 0.999, jump}, {End::excluded, 1.0, none},
    };
    for (const auto &c : cases) {
        ListKeyNavigator navigator;
        navigator.windowEnd = c.end;
        navigator.handle(ListKeyNavigator::Arrow::none, "g", 1, 3, 10);
        EXPECT_EQ(navigator.handle(ListKeyNavigator::Arrow::none, "o", 1, 3, 10 + c.after),
                  c.outcome)
            << (c.end == End::included ? "included " : "excluded ") << c.after;
    }
}

TEST(CapturesFocusItemTest, IdentityAndGroup)
{
    const QUuid id = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    EXPECT_NE(CapturesFocusItem::row(id), CapturesFocusItem::saved(id));
    EXPECT_EQ(CapturesFocusItem::row(id), CapturesFocusItem::row(id));
    EXPECT_NE(CapturesFocusItem::toggle(CaptureGroup::done),
              CapturesFocusItem::toggle(CaptureGroup::inProgress));
    EXPECT_EQ(CapturesFocusItem::savedCollapse(), CapturesFocusItem::savedCollapse());
    EXPECT_EQ(qHash(CapturesFocusItem::row(id)), qHash(CapturesFocusItem::row(id)));

    const QList<QUuid> inProgress{id};
    EXPECT_EQ(CapturesFocusItem::row(id).groupOf(inProgress), CaptureGroup::inProgress);
    EXPECT_EQ(CapturesFocusItem::row(other).groupOf(inProgress), CaptureGroup::done);
    EXPECT_EQ(CapturesFocusItem::toggle(CaptureGroup::done).groupOf(inProgress),
              CaptureGroup::done);
    EXPECT_EQ(CapturesFocusItem::saved(id).groupOf(inProgress), CaptureGroup::savedForLater);
    EXPECT_EQ(CapturesFocusItem::savedCollapse().groupOf(inProgress), CaptureGroup::savedForLater);
}

} // namespace
