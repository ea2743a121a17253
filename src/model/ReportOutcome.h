#pragma once

#include "model/EnumText.h"

#include <QList>

namespace tollix {

// Whether a report holds an actionable item at all; noIssue is stored as "none".
enum class ReportOutcome { confirmed, unclear, noIssue };

inline constexpr EnumText<ReportOutcome, 3> reportOutcomeText{{{
    {ReportOutcome::confirmed, u"confirmed"},
    {ReportOutcome::unclear, u"unclear"},
    {ReportOutcome::noIssue, u"none"},
}}};

inline QString toText(ReportOutcome value)
{
    return reportOutcomeText.text(value);
}

template<> inline std::optional<ReportOutcome> fromText<ReportOutcome>(QStringView text)
{
    return reportOutcomeText.value(text);
}

inline QList<ReportOutcome> allReportOutcomes()
{
    return reportOutcomeText.allCases();
}

} // namespace tollix
