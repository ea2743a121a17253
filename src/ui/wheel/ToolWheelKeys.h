#pragma once

#include "model/WheelTool.h"

#include <QList>

#include <optional>

namespace tollix {

// What a key pressed in the open tool wheel does.
struct ToolWheelKey
{
    enum class Kind {
        // Not the wheel's: the key goes on.
        pass,
        // Escape: the wheel and the markup strip close.
        close,
        pick,
    };
    Kind kind = Kind::pass;
    WheelTool tool = WheelTool::pen;

    bool operator==(const ToolWheelKey &) const = default;
};

// key is a Qt::Key; Ctrl, Alt and Super do not change a digit's key, Shift
// does (a shifted digit types another character and goes on). A digit picks
// the tool of that number only when the wheel lists it.
ToolWheelKey toolWheelKey(int key, const QList<WheelTool> &tools);

} // namespace tollix
