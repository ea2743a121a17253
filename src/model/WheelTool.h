#pragma once

#include "model/EnumText.h"
#include "model/ShapeKind.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// The tools the markup tool wheel offers, in their fixed order; the digit
// key of a tool is its place in this order plus one, wherever a picker
// shows it.
enum class WheelTool { pen, marker, rectangle, circle, text, eraser };

inline constexpr EnumText<WheelTool, 6> wheelToolText{
    std::array<std::pair<WheelTool, const char16_t *>, 6>{{
        {WheelTool::pen, u"pen"},
        {WheelTool::marker, u"marker"},
        {WheelTool::rectangle, u"rectangle"},
        {WheelTool::circle, u"circle"},
        {WheelTool::text, u"text"},
        {WheelTool::eraser, u"eraser"},
    }}};

inline QString toText(WheelTool tool)
{
    return wheelToolText.text(tool);
}

template<> inline std::optional<WheelTool> fromText<WheelTool>(QStringView text)
{
    return wheelToolText.value(text);
}

inline size_t qHash(WheelTool tool, size_t seed = 0)
{
    return ::qHash(static_cast<int>(tool), seed);
}

inline QList<WheelTool> allWheelTools()
{
    return wheelToolText.allCases();
}

// What toasts and the pickers call the tool.
inline QString wheelToolTitle(WheelTool tool)
{
    switch (tool) {
    case WheelTool::pen:
        return QStringLiteral("Pen");
    case WheelTool::marker:
        return QStringLiteral("Marker");
    case WheelTool::rectangle:
        return QStringLiteral("Rectangle");
    case WheelTool::circle:
        return QStringLiteral("Circle");
    case WheelTool::text:
        return QStringLiteral("Text");
    case WheelTool::eraser:
        return QStringLiteral("Eraser");
    }
    return {};
}

// 1 for the pen to 6 for the eraser.
inline int wheelToolShortcutNumber(WheelTool tool)
{
    return static_cast<int>(tool) + 1;
}

// The tool whose digit key is number; none for any other number.
inline std::optional<WheelTool> wheelToolForShortcut(int number)
{
    if (number < 1 || number > 6)
        return std::nullopt;
    return static_cast<WheelTool>(number - 1);
}

// The shape a tool draws; none for the eraser, which draws nothing.
inline std::optional<ShapeKind> wheelToolShape(WheelTool tool)
{
    switch (tool) {
    case WheelTool::pen:
        return ShapeKind::freehand;
    case WheelTool::marker:
        return ShapeKind::marker;
    case WheelTool::rectangle:
        return ShapeKind::rectangle;
    case WheelTool::circle:
        return ShapeKind::ellipse;
    case WheelTool::text:
        return ShapeKind::text;
    case WheelTool::eraser:
        break;
    }
    return std::nullopt;
}

} // namespace tollix
