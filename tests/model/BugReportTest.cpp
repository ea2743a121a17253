#include "RecordTestSupport.h"

#include "model/BugReport.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using namespace tollix;
using namespace tollix::test;

namespace {

// Switches Qt's default locale, and the C library's number format when the
// machine has the locale, to German (decimal comma) for one test.
class GermanNumbers
{
public:
    GermanNumbers() : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    ~GermanNumbers()
    {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_NUMERIC, m_saved.c_str());
    }

private:
    std::string m_saved;
};

BugReport richReport()
{
    BugReport report;
    report.title = QStringLiteral("Checkout button does nothing");
    report.summary = QStringLiteral("Clicking Pay leaves the page unchanged.");
    report.expectedBehavior = QStringLiteral("The order is placed.");
    report.actualBehavior = QStringLiteral("Nothing happens.");
    report.reproductionSteps = {QStringLiteral("Open the cart"), QStringLiteral("Click Pay")};
    report.relevantTimestamps = {{QUuid::createUuid(), u"00:41"_qs, u"Pay clicked"_qs}};
    report.severity = BugSeverity::high;
    report.confidence = 0.85;
    report.uncertaintyNotes = QStringLiteral("Network panel not visible.");
    report.environmentObservations = {QStringLiteral("Firefox, staging site")};
    report.reportType = ReportType::bug;
    report.outcome = ReportOutcome::noIssue;
    report.bugWindow = BugWindow{u"00:38"_qs, u"00:45"_qs};
    report.evidence = EvidenceChoice::both;
    report.screenshotTime = QStringLiteral("00:42");
    BugReport extra;
    extra.title = QStringLiteral("Logo is blurry");
    extra.reportType = ReportType::improvement;
    report.additionalItems = QList<BugReport>{extra};
    report.duplicateOf = QStringLiteral("R2");
    return report;
}

// Timestamp note ids are never stored, so a read report gets new ones.
BugReport withNoteIdsOf(BugReport report, const BugReport &source)
{
    for (qsizetype i = 0; i < report.relevantTimestamps.size(); ++i)
        report.relevantTimestamps[i].id = source.relevantTimestamps[i].id;
    return report;
}

} // namespace

TEST(BugReport, EmptyObjectReadsAsDefaults)
{
    const BugReport report = BugReport::fromJson(QJsonObject());
    EXPECT_EQ(report, BugReport());
    EXPECT_EQ(report.severity, BugSeverity::unknown);
    EXPECT_EQ(report.reportType, ReportType::bug);
    EXPECT_EQ(report.outcome, ReportOutcome::confirmed);
    EXPECT_EQ(report.evidence, EvidenceChoice::video);
    EXPECT_FALSE(report.bugWindow);
    EXPECT_FALSE(report.additionalItems);

    for (const char *text : {"[]", "\"a report\""})
        EXPECT_THROW(BugReport::fromJson(parseJson(text)), json::DecodeError) << text;
    EXPECT_THROW(BugReport::fromJson(QJsonValue(3)), json::DecodeError);
}

TEST(BugReport, RoundTripWritesEveryKeyAndReadsBackEqual)
{
    const BugReport report = richReport();
    const QJsonObject written = report.toJson();
    EXPECT_EQ(
        written.keys(),
        QStringList({"actual_behavior", "additional_items", "bug_window", "confidence",
                     "duplicate_of", "environment_observations", "evidence", "expected_behavior",
                     "outcome", "relevant_timestamps", "report_type", "reproduction_steps",
                     "screenshot_time", "severity", "summary", "title", "uncertainty_notes"}));
    EXPECT_EQ(written.size(), 17);
    EXPECT_EQ(written.value(u"outcome").toString(), QStringLiteral("none"));
    EXPECT_FALSE(written.value(u"relevant_timestamps")[0].toObject().contains(u"id"));

    const BugReport read = BugReport::fromJson(written);
    EXPECT_NE(read, report) << "timestamp notes get new ids on every reading";
    EXPECT_EQ(withNoteIdsOf(read, report), withNoteIdsOf(report, report));
    EXPECT_EQ(read.toJson(), written);
}

TEST(BugReport, AbsentWindowAndItemsAreLeftOutButEmptyItemsAreKept)
{
    BugReport report;
    QJsonObject written = report.toJson();
    EXPECT_EQ(written.size(), 15);
    EXPECT_FALSE(written.contains(u"bug_window"));
    EXPECT_FALSE(written.contains(u"additional_items"));
    EXPECT_EQ(written.value(u"reproduction_steps"), QJsonArray());

    report.additionalItems = QList<BugReport>();
    written = report.toJson();
    EXPECT_EQ(written.value(u"additional_items"), QJsonArray());
    EXPECT_EQ(BugReport::fromJson(written).additionalItems, QList<BugReport>());
}

TEST(BugReport, ModelAnswerIsReadKeyByKey)
{
    const BugReport report = BugReport::fromJson(parseJson(R"({
        "title": "Sidebar overlaps", "severity": "High", "confidence": "0.9",
        "report_type": "improvement", "bug_window": {"start": "0:05"},
        "reproduction_steps": ["Open it", 2], "environment_observations": null,
        "relevant_timestamps": [{"time": "0:05"}], "outcome": "noIssue",
        "evidence": " both", "summary": 42, "additional_items": [{"title": "x"}, "y"],
        "screenshot_time": "00:07", "unknown_key": true})"));

    BugReport expected;
    expected.title = QStringLiteral("Sidebar overlaps");
    expected.reportType = ReportType::improvement;
    expected.screenshotTime = QStringLiteral("00:07");
    ASSERT_EQ(report.relevantTimestamps.size(), 1);
    expected.relevantTimestamps = {
        {report.relevantTimestamps[0].id, QStringLiteral("0:05"), QString()}};
    EXPECT_EQ(report, expected);
}

TEST(BugReport, EnumerationTextsAreExact)
{
    const struct
    {
        const char *key;
        const char *text;
        bool readable;
    } cases[] = {
        {"severity", "critical", true},   {"severity", "moderate", false},
        {"severity", "high ", false},     {"outcome", "none", true},
        {"outcome", "unclear", true},     {"outcome", "noIssue", false},
        {"evidence", "screenshot", true}, {"evidence", "Video", false},
        {"report_type", "feature", true}, {"report_type", "bugfix", false},
    };
    for (const auto &c : cases) {
        const QJsonObject object{{QString::fromUtf8(c.key), QString::fromUtf8(c.text)}};
        const QJsonObject written = BugReport::fromJson(object).toJson();
        EXPECT_EQ(written.value(QString::fromUtf8(c.key)).toString() == QString::fromUtf8(c.text),
                  c.readable)
            << c.key << " = " << c.text;
    }
    EXPECT_EQ(toText(ReportOutcome::noIssue), QStringLiteral("none"));
    EXPECT_EQ(fromText<ReportOutcome>(u"noIssue"), std::nullopt);
    EXPECT_EQ(allBugSeverities().size(), 5);
}

TEST(BugReport, IsEmpty)
{
    BugReport blankTitle;
    blankTitle.title = QStringLiteral("   ");
    blankTitle.summary = QStringLiteral("\n");
    blankTitle.relevantTimestamps = {{QUuid::createUuid(), u"0:01"_qs, u"x"_qs}};
    blankTitle.confidence = 0.9;
    blankTitle.additionalItems = QList<BugReport>{richReport()};
    EXPECT_TRUE(blankTitle.isEmpty());

    const struct
    {
        const char *name;
        void (*change)(BugReport &);
    } nonEmpty[] = {
        {"title", [](BugReport &r) { r.title = u"x"_qs; }},
        {"uncertainty blank", [](BugReport &r) { r.uncertaintyNotes = u" "_qs; }},
        {"expected blank", [](BugReport &r) { r.expectedBehavior = u" "_qs; }},
        {"steps", [](BugReport &r) { r.reproductionSteps = {QString()}; }},
        {"observations", [](BugReport &r) { r.environmentObservations = {u"a"_qs}; }},
        {"window", [](BugReport &r) { r.bugWindow = BugWindow(); }},
    };
    for (const auto &c : nonEmpty) {
        BugReport report = blankTitle;
        c.change(report);
        EXPECT_FALSE(report.isEmpty()) << c.name;
    }
}

TEST(BugReport, MergeKeepsTheUsersTexts)
{
    const BugReport newer = richReport();
    EXPECT_EQ(BugReport::merged(std::nullopt, newer), newer);

    BugReport earlier;
    earlier.title = QStringLiteral(" ");
    earlier.actualBehavior = QStringLiteral("My own words");
    earlier.severity = BugSeverity::low;
    const BugReport merged = BugReport::merged(earlier, newer);
    EXPECT_EQ(merged.title, QStringLiteral(" "));
    EXPECT_EQ(merged.summary, newer.summary);
    EXPECT_EQ(merged.actualBehavior, QStringLiteral("My own words"));
    EXPECT_EQ(merged.reproductionSteps, newer.reproductionSteps) << "earlier had no steps";
    EXPECT_EQ(merged.severity, BugSeverity::high);
    EXPECT_EQ(merged.bugWindow, newer.bugWindow);
    EXPECT_EQ(merged.duplicateOf, newer.duplicateOf);
    EXPECT_FALSE(merged.additionalItems);

    earlier.reproductionSteps = {QStringLiteral("Mine")};
    EXPECT_EQ(BugReport::merged(earlier, newer).reproductionSteps, earlier.reproductionSteps);
}

TEST(BugReport, JsonObjectForAgents)
{
    BugReport report = richReport();
    EnvironmentInfo environment;
    environment.entries = {
        {u"os"_qs, u"first"_qs}, {u"locale"_qs, u"en_US"_qs}, {u"os"_qs, u"second"_qs}};
    QJsonObject object = report.jsonObject(environment);
    EXPECT_EQ(object.size(), 14);
    for (const char *absent :
         {"environment_observations", "screenshot_time", "additional_items", "duplicate_of"})
        EXPECT_FALSE(object.contains(QString::fromUtf8(absent))) << absent;
    EXPECT_EQ(object.value(u"environment").toObject(),
              parseObject(R"({"os": "second", "locale": "en_US"})"));
    EXPECT_EQ(object.value(u"outcome").toString(), QStringLiteral("none"));
    EXPECT_EQ(object.value(u"bug_window").toObject(),
              parseObject(R"({"start": "00:38", "end": "00:45"})"));
    EXPECT_EQ(object.value(u"relevant_timestamps"),
              parseJson(R"([{"time": "00:41", "description": "Pay clicked"}])"));

    report.bugWindow.reset();
    object = report.jsonObject({});
    ASSERT_TRUE(object.contains(u"bug_window"));
    EXPECT_TRUE(object.value(u"bug_window").isNull());
}

TEST(TimestampNote, SecondsOfClipTimes)
{
    const struct
    {
        const char *time;
        std::optional<double> seconds;
    } cases[] = {
        {"1:30", 90},
        {"01:02:03", 3723},
        {"90", 90},
        {"0:07.5", 7.5},
        {" 1 :\t30 ", 90},
        {"1:2:3:4", 223384},
        {"-1:30", -30},
        {"+2", 2},
        {".5", 0.5},
        {"1e1:0", 600},
        // Too small for a double: what strtod reads, zero or a subnormal.
        {"1e-400", 0},
        {"1:-2.5E-999", 60},
        {"3e-324", std::numeric_limits<double>::denorm_min()},
        {"1e-310", 1e-310},
        // Too large for a double: no clip time.
        {"1e400", std::nullopt},
        {"1:1e400", std::nullopt},
        {"", std::nullopt},
        {"1:", std::nullopt},
        {":30", std::nullopt},
        {"1:3O", std::nullopt},
        {"1 30", std::nullopt},
        {"1:30\n", std::nullopt},
        {"0,5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"--1", std::nullopt},
        {"١:٣٠", std::nullopt},
    };
    const auto check = [&](const char *label) {
        for (const auto &c : cases) {
            const TimestampNote note{QUuid::createUuid(), QString::fromUtf8(c.time), {}};
            EXPECT_EQ(note.seconds(), c.seconds) << label << " '" << c.time << "'";
        }
    };
    check("C locale");
    GermanNumbers german;
    check("German locale");
}

TEST(TimestampNote, ReadsLenientlyWithAnIdentityMadeFromItsTexts)
{
    const QJsonValue stored = parseJson(R"({"time": 5, "description": "Menu opens"})");
    const TimestampNote first = TimestampNote::fromJson(stored);
    const TimestampNote second = TimestampNote::fromJson(stored);
    EXPECT_EQ(first.time, QString());
    EXPECT_EQ(first.description, QStringLiteral("Menu opens"));
    EXPECT_EQ(first, second);
    for (const char *other : {R"({"time": "0:05", "description": "Menu opens"})",
                              R"({"time": "", "description": "Menu opens."})",
                              R"({"time": "Menu", "description": " opens"})"})
        EXPECT_NE(TimestampNote::fromJson(parseJson(other)).id, first.id) << other;
    EXPECT_THROW(TimestampNote::fromJson(QJsonValue(u"0:05"_qs)), json::DecodeError);
    EXPECT_EQ(first.toJson(), parseObject(R"({"time": "", "description": "Menu opens"})"));
}

TEST(BugWindow, BothEndsAreRequired)
{
    EXPECT_EQ(BugWindow::fromJson(parseJson(R"({"start": "0:01", "end": "0:04"})")),
              (BugWindow{u"0:01"_qs, u"0:04"_qs}));
    for (const char *text : {R"({"start": "0:01"})", R"({"start": "0:01", "end": 4})"})
        EXPECT_THROW(BugWindow::fromJson(parseJson(text)), json::DecodeError) << text;
}
