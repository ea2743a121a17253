#pragma once

#include "model/WheelTool.h"

#include <QString>

namespace tollix {

// What one click on a tool picker does.
struct PickerTap
{
    enum class Kind { pickTool, pickColor, pickCustomColor, dismiss };
    Kind kind = Kind::dismiss;
    WheelTool tool = WheelTool::pen;
    // For pickColor: the colour's hex as the picker lists it.
    QString hex;

    static PickerTap pick(WheelTool tool) { return {Kind::pickTool, tool, {}}; }
    static PickerTap color(const QString &hex) { return {Kind::pickColor, WheelTool::pen, hex}; }
    static PickerTap customColor() { return {Kind::pickCustomColor, WheelTool::pen, {}}; }
    static PickerTap dismiss() { return {}; }

    bool operator==(const PickerTap &) const = default;
};

} // namespace tollix
