#include "model/AgentCLI.h"
#include "ui/latest/CaptureGroup.h"
#include "ui/latest/LatestRowStatus.h"

#include <QDateTime>

#include <algorithm>

#include <time.h>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

CaptureSummary captureAt(const QString &name, int minute)
{
    CaptureSummary capture;
    capture.id = QUuid::createUuid();
    capture.comment = name;
    capture.createdAt = QDateTime(QDate(2024, 3, 1), QTime(9, minute), Qt::UTC);
    return capture;
}

QStringList notes(const QList<CaptureSummary> &captures)
{
    QStringList out;
    for (const CaptureSummary &capture : captures)
        out.append(capture.comment);
    return out;
}

HandoffInfo handoff(HandoffInfo::State state)
{
    HandoffInfo info;
    info.state = state;
    return info;
}

TEST(CaptureGroupTest, StatusAndHandoffDecideTheGroup)
{
    using S = HandoffInfo::State;
    const std::optional<HandoffInfo> none;
    struct Case
    {
        BugStatus status;
        std::optional<HandoffInfo> handoff;
        CaptureGroup group;
    };
    const QList<Case> cases{
        {BugStatus::saving(), none, CaptureGroup::inProgress},
        {BugStatus::queued(), handoff(S::done), CaptureGroup::inProgress},
        {BugStatus::waitingForProvider(), none, CaptureGroup::inProgress},
        {BugStatus::analyzing(), none, CaptureGroup::inProgress},
        {BugStatus::savedForLater(), handoff(S::pending), CaptureGroup::savedForLater},
        {BugStatus::savedForLater(), none, CaptureGroup::savedForLater},
        {BugStatus::analyzed(), none, CaptureGroup::done},
        {BugStatus::analyzed(), handoff(S::done), CaptureGroup::done},
        {BugStatus::analyzed(), handoff(S::pending), CaptureGroup::inProgress},
        {BugStatus::analyzed(), handoff(S::claimed), CaptureGroup::inProgress},
        {BugStatus::failed("x"), none, CaptureGroup::done},
        {BugStatus::failed("x"), handoff(S::claimed), CaptureGroup::inProgress},
        {BugStatus::failed("x"), handoff(S::done), CaptureGroup::done},
    };
    for (const Case &c : cases)
        EXPECT_EQ(captureGroup(c.status, c.handoff), c.group) << toText(c.group).toStdString();
}

TEST(CaptureGroupTest, RawValuesAreExact)
{
    EXPECT_EQ(fromText<CaptureGroup>(u"savedForLater"), CaptureGroup::savedForLater);
    EXPECT_FALSE(fromText<CaptureGroup>(u"saved"));
    EXPECT_EQ(fromText<CaptureOrder>(u"date"), CaptureOrder::date);
    EXPECT_FALSE(fromText<CaptureOrder>(u"Date"));
}

TEST(CaptureOrderTest, DateSortIsNewestFirstAndStable)
{
    QList<CaptureSummary> empty;
    sortByDate(empty);
    EXPECT_TRUE(empty.isEmpty());

    QList<CaptureSummary> captures{captureAt("a", 1), captureAt("b", 5), captureAt("c", 1),
                                   captureAt("d", 3), captureAt("e", 1)};
    sortByDate(captures);
    EXPECT_EQ(notes(captures), (QStringList{"b", "d", "a", "c", "e"}));
}

// Local dates and dates with an offset mixed, in a zone with summer time:
// the order is the order of the instants, on the days the clocks change
// too.
TEST(CaptureOrderTest, DateSortOrdersLocalDatesByTheirInstant)
{
    const QByteArray zone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const auto local = [](const QString &name, QDate day, QTime time) {
        CaptureSummary capture = captureAt(name, 0);
        capture.createdAt = QDateTime(day, time);
        return capture;
    };
    const auto utc = [](const QString &name, QDate day, QTime time) {
        CaptureSummary capture = captureAt(name, 0);
        capture.createdAt = QDateTime(day, time, Qt::UTC);
        return capture;
    };
    const QDate summer(2024, 6, 1);
    const QDate fallBack(2024, 10, 27);
    const QDate springForward(2024, 3, 31);
    QList<CaptureSummary> captures{
        local("summer 10:00 local", summer, QTime(10, 0)),
        utc("summer 09:00 UTC", summer, QTime(9, 0)),
        utc("summer 07:30 UTC", summer, QTime(7, 30)),
        local("fall 01:30 local", fallBack, QTime(1, 30)),
        utc("fall 00:10 UTC", fallBack, QTime(0, 10)),
        local("fall 04:00 local", fallBack, QTime(4, 0)),
        utc("fall 02:30 UTC", fallBack, QTime(2, 30)),
        local("spring 01:59 local", springForward, QTime(1, 59)),
        local("spring 03:01 local", springForward, QTime(3, 1)),
        utc("spring 00:30 UTC", springForward, QTime(0, 30)),
        local("winter 23:00 local", QDate(2024, 1, 15), QTime(23, 0)),
        utc("winter 22:30 UTC", QDate(2024, 1, 15), QTime(22, 30)),
    };
    QList<CaptureSummary> expected = captures;
    std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
        return a.createdAt.toMSecsSinceEpoch() > b.createdAt.toMSecsSinceEpoch();
    });
    sortByDate(captures);
    const QStringList sorted = notes(captures);

    if (hadZone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    tzset();

    EXPECT_EQ(sorted, notes(expected));
    EXPECT_LT(sorted.indexOf("summer 09:00 UTC"), sorted.indexOf("summer 10:00 local"));
    EXPECT_LT(sorted.indexOf("summer 10:00 local"), sorted.indexOf("summer 07:30 UTC"));
    EXPECT_LT(sorted.indexOf("winter 22:30 UTC"), sorted.indexOf("winter 23:00 local"));
}

TEST(CaptureOrderTest, ProjectSortIsNaturalCaseFoldedAndDeterministic)
{
    QHash<QString, QString> project{{"p10", "Project 10"},   {"p2", "Project 2"},
                                    {"beta", "Beta"},        {"alpha", "alpha"},
                                    {"Alpha", "Alpha"},      {"alpha2", "alpha"},
                                    {"mine1", "My Project"}, {"mine2", "My Project"}};
    const auto name = [&](const CaptureSummary &capture) { return project.value(capture.comment); };
    QList<CaptureSummary> captures{captureAt("p10", 1),    captureAt("beta", 2),
                                   captureAt("Alpha", 3),  captureAt("p2", 4),
                                   captureAt("alpha", 5),  captureAt("mine1", 6),
                                   captureAt("alpha2", 7), captureAt("mine2", 2)};
    QList<CaptureSummary> reversed(captures.rbegin(), captures.rend());
    sortByProject(captures, name);
    sortByProject(reversed, name);
    // "Alpha" and "alpha" compare equal by the collation; the exact text
    // then gives them one order whatever the input order was.
    const QStringList sorted = notes(captures);
    EXPECT_EQ(sorted.mid(0, 3), (QStringList{"Alpha", "alpha2", "alpha"}));
    EXPECT_EQ(sorted, notes(reversed));
    EXPECT_LT(sorted.indexOf("p2"), sorted.indexOf("p10"));
    EXPECT_LT(sorted.indexOf("alpha2"), sorted.indexOf("beta"));
    EXPECT_LT(sorted.indexOf("alpha2"), sorted.indexOf("alpha")) << "newest first within a name";
    EXPECT_EQ(sorted.indexOf("mine1") + 1, sorted.indexOf("mine2")) << "one run per name";
    EXPECT_TRUE(projectNameBefore("alpha", "Alpha") != projectNameBefore("Alpha", "alpha"));

    QList<CaptureSummary> same{captureAt("x", 1), captureAt("y", 1)};
    sortByProject(same, [](const CaptureSummary &) { return QStringLiteral("P"); });
    EXPECT_EQ(notes(same), (QStringList{"x", "y"}));
}

IssueLink issue(const QString &tracker, const QString &url, int day)
{
    IssueLink link;
    link.tracker = tracker;
    link.url = QUrl(url);
    link.createdAt = QDateTime(QDate(2024, 4, day), QTime(12, 0), Qt::UTC);
    return link;
}

TEST(LatestRowStatusTest, StatusTexts)
{
    const QDateTime created(QDate(2024, 3, 7), QTime(12, 0), Qt::UTC);
    HandoffInfo claimed = handoff(HandoffInfo::State::claimed);
    const auto claimedBy = [&](const QString &agent) {
        HandoffInfo info = claimed;
        info.agent = agent;
        return info;
    };
    HandoffInfo fixed = handoff(HandoffInfo::State::done);
    fixed.resolvedAt = QDateTime(QDate(2024, 5, 2), QTime(12, 0), Qt::UTC);
    const QString claude =
        AgentCLI::catalog().isEmpty() ? QString() : AgentCLI::catalog().first().id;
    const QString claudeName =
        AgentCLI::catalog().isEmpty() ? QString() : AgentCLI::catalog().first().name;
    struct Case
    {
        BugStatus status;
        std::optional<HandoffInfo> handoff;
        QList<IssueLink> issues;
        QString text;
    };
    const QList<Case> cases{
        {BugStatus::saving(), {}, {}, "Saving"},
        {BugStatus::queued(), {}, {}, "Queued"},
        {BugStatus::savedForLater(), {}, {}, "Saved · Mar 7"},
        {BugStatus::waitingForProvider(), {}, {}, "Waiting for AI"},
        {BugStatus::analyzing(), {}, {}, "Analyzing"},
        {BugStatus::analyzed(), handoff(HandoffInfo::State::pending), {}, "Fix queued"},
        {BugStatus::analyzed(), claimedBy("amp-orbs"), {}, "Fixing · AmpCode Orbs"},
        {BugStatus::analyzed(), claimedBy("shell"), {}, "Fixing · Shell command"},
        {BugStatus::analyzed(), claimedBy("local:nosuchagent"), {}, "Fixing · nosuchagent"},
        {BugStatus::analyzed(), claimedBy("local:" + claude), {}, "Fixing · " + claudeName},
        {BugStatus::analyzed(), fixed, {}, "Fixed · May 2"},
        {BugStatus::analyzed(),
         {},
         {issue("github", "https://x.test/1", 3), issue("linear", "https://x.test/2", 9)},
         "Linear · Apr 9"},
        {BugStatus::failed("boom"), {}, {}, "Failed · Mar 7"},
        {BugStatus::analyzed(), {}, {}, "Analyzed · Mar 7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LatestRowStatus::statusText(c.status, c.handoff, c.issues, created), c.text);

    EXPECT_FALSE(LatestRowStatus::isWorking(BugStatus::queued(), {}));
    EXPECT_TRUE(LatestRowStatus::isWorking(BugStatus::waitingForProvider(), {}));
    EXPECT_FALSE(
        LatestRowStatus::isWorking(BugStatus::analyzed(), handoff(HandoffInfo::State::pending)));
    EXPECT_TRUE(LatestRowStatus::isWorking(BugStatus::analyzed(), claimed));
}

TEST(LatestRowStatusTest, OnlyWebAddressesAreLinks)
{
    struct Case
    {
        std::optional<QString> text;
        bool accepted;
    };
    const QList<Case> cases{
        {std::nullopt, false},
        {QStringLiteral("  https://github.com/o/r/pull/4\n"), true},
        {QStringLiteral("HTTP://example.com/run"), true},
        {QStringLiteral("example.com/pull/4"), false},
        {QStringLiteral("ftp://example.com/x"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("https://"), false},
        {QStringLiteral("https://exa mple.com/"), false},
        {QStringLiteral("the agent finished the run"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LatestRowStatus::webURL(c.text).has_value(), c.accepted)
            << c.text.value_or("<none>").toStdString();
}

TEST(LatestRowStatusTest, LinkPrefersPullRequestThenRunThenIssue)
{
    HandoffInfo info = handoff(HandoffInfo::State::claimed);
    info.agent = QStringLiteral("amp-orbs");
    info.pullRequest = QStringLiteral(" https://github.com/o/r/pull/9 ");
    info.notes = QStringLiteral("https://ampcode.com/runs/1");
    const QList<IssueLink> issues{issue("github", "https://github.com/o/r/issues/1", 1),
                                  issue("jira", "https://j.example/browse/T-2", 2)};

    auto link = LatestRowStatus::link(issues, info);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->destination, "pull request");
    EXPECT_EQ(link->url, QUrl("https://github.com/o/r/pull/9"));

    info.pullRequest = QStringLiteral("not a link");
    link = LatestRowStatus::link(issues, info);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->destination, "AmpCode Orbs run");

    info.notes = QStringLiteral("Finished, see the branch");
    link = LatestRowStatus::link(issues, info);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->destination, "Jira issue");
    EXPECT_EQ(link->url, QUrl("https://j.example/browse/T-2"));

    // A stored issue address of another scheme opens nothing.
    const QList<IssueLink> unsafe{issue("github", "file:///home/user/.ssh/id_rsa", 1)};
    EXPECT_FALSE(LatestRowStatus::link(unsafe, std::nullopt));
    EXPECT_FALSE(LatestRowStatus::link({}, std::nullopt));
}

} // namespace
