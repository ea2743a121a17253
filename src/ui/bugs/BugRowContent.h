#pragma once

#include "model/CaptureSummary.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tollix {

// What one row of the bug list shows of a capture, worked out once per
// capture so painting only lays it out.
struct BugRowContent
{
    // The report's kind as a coloured symbol with its word as tooltip.
    struct TypeMark
    {
        QString symbol;
        QColor color;
        QString tooltip;
        bool operator==(const TypeMark &) const = default;
    };
    enum class SummaryStyle { title, comment, failure, progress };
    struct Summary
    {
        QString text;
        SummaryStyle style = SummaryStyle::title;
        // 2 for the title, the comment and a failure; 1 for progress.
        int maxLines = 2;
        bool operator==(const Summary &) const = default;
    };

    std::optional<TypeMark> typeMark;
    // "#3", with the capture's display title as tooltip.
    QString number;
    QString numberTooltip;
    // "— analyzed"
    QString statusText;
    std::optional<Summary> summary;
    // Time of day, then the clip's length and the events count when there
    // are any.
    QStringList details;
    // Annotation count; 0 shows nothing.
    qsizetype annotationCount = 0;
    bool hasIssues = false;

    bool operator==(const BugRowContent &) const = default;

    static BugRowContent of(const CaptureSummary &capture);
};

} // namespace tollix
