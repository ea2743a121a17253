#pragma once

#include "model/WheelTool.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace tollix {

// The markup strip's tools, and colours written as hex text.
namespace MarkupTools {

// The tools the markup strip offers, in its order (no eraser).
const QList<WheelTool> &stripTools();

// "FF8000" for an sRGB colour, each component rounded half away from zero.
QString hexText(const QColor &color);

} // namespace MarkupTools

} // namespace tollix
