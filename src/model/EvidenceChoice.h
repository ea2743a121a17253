#pragma once

#include "model/EnumText.h"

#include <QList>

namespace tollix {

// Which asset shows the issue best; stored as its case name.
enum class EvidenceChoice { video, screenshot, both };

inline constexpr EnumText<EvidenceChoice, 3> evidenceChoiceText{{{
    {EvidenceChoice::video, u"video"},
    {EvidenceChoice::screenshot, u"screenshot"},
    {EvidenceChoice::both, u"both"},
}}};

inline QString toText(EvidenceChoice value)
{
    return evidenceChoiceText.text(value);
}

template<> inline std::optional<EvidenceChoice> fromText<EvidenceChoice>(QStringView text)
{
    return evidenceChoiceText.value(text);
}

inline QList<EvidenceChoice> allEvidenceChoices()
{
    return evidenceChoiceText.allCases();
}

} // namespace tollix
