#pragma once

#include <QColor>

namespace tollix {

// The named colours of the report pane's chips, banners and rows.
enum class ReportTint { red, orange, purple, green, secondary };

QColor reportTintColor(ReportTint tint, double opacity = 1.0);

} // namespace tollix
