#pragma once

#include "model/EnumText.h"

#include <QList>

namespace tollix {

// Whether a report describes a bug, an improvement or a feature; stored as its case name.
enum class ReportType { bug, improvement, feature };

inline constexpr EnumText<ReportType, 3> reportTypeText{{{
    {ReportType::bug, u"bug"},
    {ReportType::improvement, u"improvement"},
    {ReportType::feature, u"feature"},
}}};

inline QString toText(ReportType value)
{
    return reportTypeText.text(value);
}

template<> inline std::optional<ReportType> fromText<ReportType>(QStringView text)
{
    return reportTypeText.value(text);
}

inline QList<ReportType> allReportTypes()
{
    return reportTypeText.allCases();
}

} // namespace tollix
