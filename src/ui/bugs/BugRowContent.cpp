#include "ui/bugs/BugRowContent.h"

#include "model/TimeFormat.h"
#include "ui/report/ReportChips.h"

namespace tollix {

namespace {

std::optional<BugRowContent::Summary> summaryOf(const CaptureSummary &capture)
{
    using Style = BugRowContent::SummaryStyle;
    if (capture.report && !capture.report->title.isEmpty())
        return BugRowContent::Summary{capture.report->title, Style::title, 2};
    if (!capture.comment.isEmpty())
        return BugRowContent::Summary{capture.comment, Style::comment, 2};
    if (capture.status.isFailed())
        return BugRowContent::Summary{capture.status.message(), Style::failure, 2};
    // A progress text shows from the first report on, even an empty one.
    if (capture.status.state() == BugStatus::State::analyzing && capture.analysis &&
        capture.analysis->progressMessage)
        return BugRowContent::Summary{*capture.analysis->progressMessage, Style::progress, 1};
    return std::nullopt;
}

} // namespace

BugRowContent BugRowContent::of(const CaptureSummary &capture)
{
    BugRowContent content;
    if (capture.report) {
        const Chip type = ReportChips::chips(*capture.report).first();
        content.typeMark =
            TypeMark{type.systemImage.value_or(QString()), reportTintColor(type.tint), type.text};
    }
    content.number = QStringLiteral("#%1").arg(capture.number);
    content.numberTooltip = capture.displayTitle();
    content.statusText = QStringLiteral("— ") + capture.status.word();
    content.summary = summaryOf(capture);

    content.details.append(TimeFormat::timeOnly(capture.createdAt));
    if (capture.clip)
        content.details.append(TimeFormat::duration(capture.clip->durationSeconds));
    if (capture.eventCount > 0)
        content.details.append(
            QString::number(capture.eventCount) +
            (capture.eventCount == 1 ? QStringLiteral(" event") : QStringLiteral(" events")));
    content.annotationCount = capture.annotationCount();
    content.hasIssues = !capture.issues.isEmpty();
    return content;
}

} // namespace tollix
