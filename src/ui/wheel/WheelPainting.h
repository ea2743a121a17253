#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace tollix::WheelPainting {

// A soft drop shadow of shape: layers that spread over blur points and fade,
// so it reads as a shadow without a compositor's blur.
void paintShadow(QPainter &painter, const QPainterPath &shape, const QColor &color, double blur,
                 QPointF offset);

// The system font at a size in device-independent pixels.
QFont font(double pixelSize, QFont::Weight weight = QFont::Normal, bool monospaced = false);

// A colour with its alpha multiplied by opacity.
QColor withOpacity(QColor color, double opacity);

} // namespace tollix::WheelPainting
