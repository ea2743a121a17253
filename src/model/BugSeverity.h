#pragma once

#include "model/EnumText.h"

#include <QList>

namespace tollix {

// How severe a reported issue is; stored as its case name.
enum class BugSeverity { low, medium, high, critical, unknown };

inline constexpr EnumText<BugSeverity, 5> bugSeverityText{{{
    {BugSeverity::low, u"low"},
    {BugSeverity::medium, u"medium"},
    {BugSeverity::high, u"high"},
    {BugSeverity::critical, u"critical"},
    {BugSeverity::unknown, u"unknown"},
}}};

inline QString toText(BugSeverity value)
{
    return bugSeverityText.text(value);
}

template<> inline std::optional<BugSeverity> fromText<BugSeverity>(QStringView text)
{
    return bugSeverityText.value(text);
}

inline QList<BugSeverity> allBugSeverities()
{
    return bugSeverityText.allCases();
}

} // namespace tollix
