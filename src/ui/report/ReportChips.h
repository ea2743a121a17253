#pragma once

#include "model/BugReport.h"
#include "ui/report/ReportTint.h"

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// One capsule of the chip row: a label, an optional symbol, one tint.
struct Chip
{
    QString text;
    std::optional<QString> systemImage;
    ReportTint tint = ReportTint::secondary;

    bool operator==(const Chip &) const = default;
};

// The warning above a report whose finding the AI did not confirm.
struct OutcomeBannerContent
{
    QString systemImage;
    ReportTint tint = ReportTint::orange;
    QString message;

    bool operator==(const OutcomeBannerContent &) const = default;
};

// The report at a glance: type, severity, outcome and the AI's confidence.
namespace ReportChips {

// Type, severity (unless unknown), outcome, confidence (only above 0).
QList<Chip> chips(ReportType type, BugSeverity severity, ReportOutcome outcome, double confidence);
// Of a whole report or a listed one's.
template<class Report> QList<Chip> chips(const Report &report)
{
    return chips(report.reportType, report.severity, report.outcome, report.confidence);
}
// None for a confirmed outcome.
std::optional<OutcomeBannerContent> outcomeBanner(ReportOutcome outcome);
// The confidence as a whole percentage, halves away from zero. The provider's
// value is taken as it comes, so one that is not finite or too large for the
// percentage to be a number is clamped first.
qint64 confidencePercent(double confidence);

} // namespace ReportChips

} // namespace tollix
