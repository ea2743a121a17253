#include "ui/report/ReportChips.h"
#include "ui/report/StepList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tollix;

namespace {

BugReport reportOf(ReportType type, BugSeverity severity, ReportOutcome outcome, double confidence)
{
    BugReport report;
    report.reportType = type;
    report.severity = severity;
    report.outcome = outcome;
    report.confidence = confidence;
    return report;
}

const Chip bugChip{"Bug", QStringLiteral("ladybug.fill"), ReportTint::red};
const Chip confirmedChip{"Confirmed", QStringLiteral("checkmark.seal.fill"), ReportTint::green};

} // namespace

TEST(ReportPaneChips, RowPerTypeSeverityAndOutcome)
{
    struct Case
    {
        BugReport report;
        QList<Chip> chips;
    };
    const Case cases[] = {
        {reportOf(ReportType::bug, BugSeverity::unknown, ReportOutcome::confirmed, 0),
         {bugChip, confirmedChip}},
        {reportOf(ReportType::improvement, BugSeverity::high, ReportOutcome::unclear, 0.82),
         {{"Improvement", QStringLiteral("wand.and.stars"), ReportTint::orange},
          {"High", std::nullopt, ReportTint::red},
          {"Inconclusive", QStringLiteral("questionmark.circle.fill"), ReportTint::orange},
          {"AI 82%", std::nullopt, ReportTint::green}}},
        {reportOf(ReportType::feature, BugSeverity::low, ReportOutcome::noIssue, 0),
         {{"Feature", QStringLiteral("sparkles"), ReportTint::purple},
          {"Low", std::nullopt, ReportTint::secondary},
          {"No issue found", QStringLiteral("checkmark.seal"), ReportTint::secondary}}},
        {reportOf(ReportType::bug, BugSeverity::medium, ReportOutcome::confirmed, 0),
         {bugChip, {"Medium", std::nullopt, ReportTint::orange}, confirmedChip}},
        {reportOf(ReportType::bug, BugSeverity::critical, ReportOutcome::confirmed, 0),
         {bugChip, {"Critical", std::nullopt, ReportTint::red}, confirmedChip}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportChips::chips(c.report), c.chips) << c.chips.at(0).text.toStdString();
}

TEST(ReportPaneChips, ConfidenceChipFromTheRawValue)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double confidence;
        // None: no confidence chip.
        std::optional<QString> text;
        ReportTint tint;
    };
    const Case cases[] = {
        {0, std::nullopt, ReportTint::red},
        {-1, std::nullopt, ReportTint::red},
        {std::nan(""), std::nullopt, ReportTint::red},
        {-inf, std::nullopt, ReportTint::red},
        {0.004, QStringLiteral("AI 0%"), ReportTint::red},
        {0.005, QStringLiteral("AI 1%"), ReportTint::red},
        {0.125, QStringLiteral("AI 13%"), ReportTint::red},
        {0.5, QStringLiteral("AI 50%"), ReportTint::orange},
        {0.7496, QStringLiteral("AI 75%"), ReportTint::orange},
        {0.75, QStringLiteral("AI 75%"), ReportTint::green},
        {1, QStringLiteral("AI 100%"), ReportTint::green},
        {1.5, QStringLiteral("AI 150%"), ReportTint::green},
        // Values whose percentage is no 64-bit number are clamped, not undefined.
        {1e300, QStringLiteral("AI 1000000000000000%"), ReportTint::green},
        {inf, QStringLiteral("AI 1000000000000000%"), ReportTint::green},
    };
    for (const Case &c : cases) {
        const QList<Chip> chips = ReportChips::chips(reportOf(
            ReportType::bug, BugSeverity::unknown, ReportOutcome::confirmed, c.confidence));
        SCOPED_TRACE(c.confidence);
        if (!c.text) {
            EXPECT_EQ(chips.size(), 2);
            continue;
        }
        ASSERT_EQ(chips.size(), 3);
        EXPECT_EQ(chips.last().text, *c.text);
        EXPECT_EQ(chips.last().tint, c.tint);
        EXPECT_FALSE(chips.last().systemImage);
    }
}

TEST(ReportPaneChips, OutcomeBannerOnlyForUnconfirmedFindings)
{
    EXPECT_FALSE(ReportChips::outcomeBanner(ReportOutcome::confirmed));

    const auto unclear = ReportChips::outcomeBanner(ReportOutcome::unclear);
    ASSERT_TRUE(unclear);
    EXPECT_EQ(unclear->tint, ReportTint::orange);
    EXPECT_EQ(unclear->systemImage, "questionmark.circle.fill");
    EXPECT_TRUE(unclear->message.startsWith("Inconclusive — the AI could not confirm"));

    // The banner's seal is the filled one, the chip's the outline.
    const auto none = ReportChips::outcomeBanner(ReportOutcome::noIssue);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->tint, ReportTint::green);
    EXPECT_EQ(none->systemImage, "checkmark.seal.fill");
    EXPECT_TRUE(none->message.startsWith("Nothing actionable found — no bug"));
}

TEST(ReportPaneStepList, EditsNeverReachOutsideTheList)
{
    const QList<QString> steps{"Open", "Click", "Look"};
    EXPECT_EQ(StepList::replaced(steps, 1, "Tap"), (QList<QString>{"Open", "Tap", "Look"}));
    EXPECT_EQ(StepList::removed(steps, 1), (QList<QString>{"Open", "Look"}));
    EXPECT_EQ(StepList::moved(steps, 2, 0), (QList<QString>{"Look", "Open", "Click"}));
    EXPECT_EQ(StepList::appended(StepList::appended({})), (QList<QString>{"", ""}));

    for (qsizetype stale : {qsizetype(-1), qsizetype(3), qsizetype(10)}) {
        EXPECT_FALSE(StepList::replaced(steps, stale, "x"));
        EXPECT_FALSE(StepList::removed(steps, stale));
        EXPECT_FALSE(StepList::moved(steps, 0, stale));
        EXPECT_EQ(StepList::stepAt(steps, stale), QString());
    }
    EXPECT_EQ(StepList::numberLabel(0), "1.");
    EXPECT_EQ(StepList::numberLabel(9), "10.");
}
