#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>

namespace tollix {

// The look of the markup tool wheel; stored as its case name.
enum class ToolWheelStyle {
    pie,
    classic,
    modern,
};

// The stored texts in case order; toolWheelStyleText.allCases() lists them.
inline constexpr EnumText<ToolWheelStyle, 3> toolWheelStyleText{
    std::array<std::pair<ToolWheelStyle, const char16_t *>, 3>{{
        {ToolWheelStyle::pie, u"pie"},
        {ToolWheelStyle::classic, u"classic"},
        {ToolWheelStyle::modern, u"modern"},
    }}};

inline QString toText(ToolWheelStyle style)
{
    return toolWheelStyleText.text(style);
}

template<> inline std::optional<ToolWheelStyle> fromText<ToolWheelStyle>(QStringView text)
{
    return toolWheelStyleText.value(text);
}

inline size_t qHash(ToolWheelStyle style, size_t seed = 0)
{
    return ::qHash(static_cast<int>(style), seed);
}

} // namespace tollix
