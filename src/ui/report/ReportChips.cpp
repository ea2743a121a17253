#include "ui/report/ReportChips.h"

#include <algorithm>
#include <cmath>

namespace tollix::ReportChips {

namespace {

Chip typeChip(ReportType type)
{
    switch (type) {
    case ReportType::bug:
        return {QStringLiteral("Bug"), QStringLiteral("ladybug.fill"), ReportTint::red};
    case ReportType::improvement:
        return {QStringLiteral("Improvement"), QStringLiteral("wand.and.stars"),
                ReportTint::orange};
    case ReportType::feature:
        return {QStringLiteral("Feature"), QStringLiteral("sparkles"), ReportTint::purple};
    }
    return {};
}

std::optional<Chip> severityChip(BugSeverity severity)
{
    switch (severity) {
    case BugSeverity::low:
        return Chip{QStringLiteral("Low"), std::nullopt, ReportTint::secondary};
    case BugSeverity::medium:
        return Chip{QStringLiteral("Medium"), std::nullopt, ReportTint::orange};
    case BugSeverity::high:
        return Chip{QStringLiteral("High"), std::nullopt, ReportTint::red};
    case BugSeverity::critical:
        return Chip{QStringLiteral("Critical"), std::nullopt, ReportTint::red};
    case BugSeverity::unknown:
        break;
    }
    return std::nullopt;
}

Chip outcomeChip(ReportOutcome outcome)
{
    switch (outcome) {
    case ReportOutcome::confirmed:
        return {QStringLiteral("Confirmed"), QStringLiteral("checkmark.seal.fill"),
                ReportTint::green};
    case ReportOutcome::unclear:
        return {QStringLiteral("Inconclusive"), QStringLiteral("questionmark.circle.fill"),
                ReportTint::orange};
    case ReportOutcome::noIssue:
        return {QStringLiteral("No issue found"), QStringLiteral("checkmark.seal"),
                ReportTint::secondary};
    }
    return {};
}

ReportTint confidenceTint(double confidence)
{
    if (confidence >= 0.75)
        return ReportTint::green;
    if (confidence >= 0.5)
        return ReportTint::orange;
    return ReportTint::red;
}

} // namespace

qint64 confidencePercent(double confidence)
{
    if (std::isnan(confidence))
        return 0;
    // Well inside the range of a 64-bit integer, far beyond any sensible value.
    constexpr double limit = 1e15;
    return static_cast<qint64>(std::round(std::clamp(confidence * 100.0, -limit, limit)));
}

QList<Chip> chips(ReportType type, BugSeverity severity, ReportOutcome outcome, double confidence)
{
    QList<Chip> row{typeChip(type)};
    if (auto severityMark = severityChip(severity))
        row.append(*severityMark);
    row.append(outcomeChip(outcome));
    if (confidence > 0) {
        row.append({QStringLiteral("AI %1%").arg(confidencePercent(confidence)), std::nullopt,
                    confidenceTint(confidence)});
    }
    return row;
}

std::optional<OutcomeBannerContent> outcomeBanner(ReportOutcome outcome)
{
    switch (outcome) {
    case ReportOutcome::confirmed:
        return std::nullopt;
    case ReportOutcome::noIssue:
        return OutcomeBannerContent{
            QStringLiteral("checkmark.seal.fill"), ReportTint::green,
            QStringLiteral("Nothing actionable found — no bug, change, or feature request in "
                           "this recording. Anything below is exploratory, not a confirmed "
                           "report.")};
    case ReportOutcome::unclear:
        return OutcomeBannerContent{
            QStringLiteral("questionmark.circle.fill"), ReportTint::orange,
            QStringLiteral("Inconclusive — the AI could not confirm a specific bug, change, or "
                           "request here. Treat the details below as a guess, not a verified "
                           "report.")};
    }
    return std::nullopt;
}

} // namespace tollix::ReportChips
