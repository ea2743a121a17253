#include "model/BugCapture.h"
#include "model/CaptureSummary.h"
#include "model/JsonCoding.h"
#include "model/KnownReport.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

const QDateTime base(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);

BugCapture capture(const char *id, qint64 number = 1, int minutes = 0)
{
    BugCapture c;
    c.id = QUuid::fromString(QString::fromLatin1(id));
    c.number = number;
    c.createdAt = base.addSecs(minutes * 60);
    return c;
}

BugCapture reported(BugCapture c, const QString &title, const QString &duplicateOf = {})
{
    BugReport report;
    report.title = title;
    report.summary = title + " in detail";
    report.duplicateOf = duplicateOf;
    c.report = report;
    return c;
}

BugCapture linkedTo(BugCapture c, const BugCapture &target)
{
    return reported(c, "repeat", json::uuidText(target.id).toLower());
}

IssueLink issueLink(const QString &tracker, const QString &identifier)
{
    return IssueLink::create(tracker, identifier, QUrl("https://tracker.example/" + identifier));
}

QList<QUuid> ids(const QList<CaptureSummary> &captures)
{
    QList<QUuid> out;
    for (const CaptureSummary &c : captures)
        out.append(c.id);
    return out;
}

const char *idA = "{A0000000-0000-4000-8000-00000000000A}";
const char *idB = "{B0000000-0000-4000-8000-00000000000B}";
const char *idC = "{C0000000-0000-4000-8000-00000000000C}";
const char *idD = "{D0000000-0000-4000-8000-00000000000D}";
const char *idE = "{E0000000-0000-4000-8000-00000000000E}";
const char *idGone = "{F0000000-0000-4000-8000-00000000000F}";

} // namespace

TEST(KnownReport, NumbersCapturesWithReports)
{
    BugCapture c = reported(capture(idC), "Total wrong");
    c.issues = {issueLink("github", "#1"), issueLink("github", "#2"), issueLink("jira", "SHOP-3")};
    const QList<KnownReport> known =
        KnownReport::make({capture(idA), reported(capture(idB), "Checkout froze"), c});

    ASSERT_EQ(known.size(), 2);
    EXPECT_EQ(known[0].key, "R1");
    EXPECT_EQ(known[0].captureID, capture(idB).id);
    EXPECT_EQ(known[0].summary, "Checkout froze in detail");
    EXPECT_EQ(known[0].issue, std::nullopt);
    EXPECT_EQ(known[1].key, "R2");
    EXPECT_EQ(known[1].issue, "SHOP-3");

    const QString r2 = json::uuidText(capture(idC).id);
    const struct
    {
        const char *answer;
        QString expected;
    } answers[] = {
        {"r2", r2},
        {"  R2  ", r2},
        {"R2\n", r2},
        {"", {}},
        {"none", {}},
        {"R9", {}},
        {"C0000000-0000-4000-8000-00000000000C", {}},
    };
    for (const auto &a : answers)
        EXPECT_EQ(KnownReport::captureIDForKey(QString::fromUtf8(a.answer), known), a.expected)
            << a.answer;
}

TEST(DuplicateGroup, LinksJoinCapturesBothWaysOverManySteps)
{
    const BugCapture d = capture(idD, 2);
    const BugCapture e = capture(idE, 3);
    const BugCapture c = linkedTo(capture(idC, 1), d);
    const BugCapture dLinked = linkedTo(d, e);
    const QList<CaptureSummary> all{c, dLinked, e};

    EXPECT_EQ(ids(CaptureSummary::duplicateGroup(e.id, all)), (QList<QUuid>{c.id, d.id}));
    EXPECT_EQ(ids(CaptureSummary::duplicateGroup(c.id, all)), (QList<QUuid>{d.id, e.id}));
    EXPECT_EQ(ids(CaptureSummary::duplicateGroup(d.id, all)), (QList<QUuid>{c.id, e.id}));

    // Two captures naming one that is gone still belong together.
    BugCapture gone = capture(idGone);
    const BugCapture a = linkedTo(capture(idA), gone);
    const BugCapture b = linkedTo(capture(idB), gone);
    EXPECT_EQ(ids(CaptureSummary::duplicateGroup(a.id, {a, b})), (QList<QUuid>{b.id}));
}

TEST(DuplicateGroup, ReferencesThatAreNotOtherCapturesMakeNoLink)
{
    const BugCapture a = capture(idA);
    const QList<CaptureSummary> cases[] = {
        {a, reported(capture(idB), "self", json::uuidText(capture(idB).id))},
        {a, reported(capture(idB), "key left in place", "R2")},
        {a, reported(capture(idB), "empty")},
    };
    for (const QList<CaptureSummary> &list : cases)
        EXPECT_TRUE(CaptureSummary::duplicateGroup(list[1].id, list).isEmpty())
            << qPrintable(list[1].report->title);
}

TEST(DuplicateGroup, IssueLinkOfTheOldestMemberInThatTracker)
{
    BugCapture x = capture(idA, 9, 30);
    BugCapture oldest = linkedTo(capture(idB, 1, 0), x);
    oldest.issues = {issueLink("github", "#10")};
    BugCapture second = linkedTo(capture(idC, 2, 5), x);
    second.issues = {issueLink("jira", "SHOP-1"), issueLink("jira", "SHOP-2")};
    const QList<CaptureSummary> all{x, second, oldest};

    const auto jira = CaptureSummary::duplicateIssueLink(x.id, all, "jira");
    ASSERT_TRUE(jira.has_value());
    EXPECT_EQ(jira->first.identifier, "SHOP-1");
    EXPECT_EQ(jira->second.id, second.id);
    EXPECT_EQ(CaptureSummary::duplicateIssueLink(x.id, all, "github")->first.identifier, "#10");
    EXPECT_EQ(CaptureSummary::duplicateIssueLink(x.id, all, "linear"), std::nullopt);

    // Equal dates and numbers fall back to the id texts.
    BugCapture tieLow = linkedTo(capture(idD, 1, 0), x);
    tieLow.issues = {issueLink("linear", "ENG-4")};
    BugCapture tieHigh = linkedTo(capture(idE, 1, 0), x);
    tieHigh.issues = {issueLink("linear", "ENG-5")};
    EXPECT_EQ(
        CaptureSummary::duplicateIssueLink(x.id, {x, tieHigh, tieLow}, "linear")->first.identifier,
        "ENG-4");
}
