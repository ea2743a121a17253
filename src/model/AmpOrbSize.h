#pragma once

#include "model/EnumText.h"

#include <QString>

namespace tollix {

// The size of the machine a remote fix run gets.
enum class AmpOrbSize { tiny, small, medium, large, xxlarge, xxxlarge };

inline constexpr EnumText<AmpOrbSize, 6> ampOrbSizeTexts{{{
    {AmpOrbSize::tiny, u"a1.tiny"},
    {AmpOrbSize::small, u"a1.small"},
    {AmpOrbSize::medium, u"a1.medium"},
    {AmpOrbSize::large, u"a1.large"},
    {AmpOrbSize::xxlarge, u"a1.xxlarge"},
    {AmpOrbSize::xxxlarge, u"a1.3xlarge"},
}}};

inline QString toText(AmpOrbSize size)
{
    return ampOrbSizeTexts.text(size);
}

template<> inline std::optional<AmpOrbSize> fromText<AmpOrbSize>(QStringView text)
{
    return ampOrbSizeTexts.value(text);
}

// The size's name, " · " and its stored text, as the size menu shows it.
QString menuLabel(AmpOrbSize size);

} // namespace tollix
