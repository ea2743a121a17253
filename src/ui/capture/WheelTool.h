#pragma once

namespace tollix {

// The tools the markup tool wheel offers.
enum class WheelTool { pen, marker, rectangle, circle, text, eraser };

} // namespace tollix
