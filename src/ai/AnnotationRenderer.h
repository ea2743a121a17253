#pragma once

#include "model/Annotation.h"
#include "model/AnnotationShape.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace tollix {

// Draws a tester's annotation over a still frame of the clip, so that a model
// sees what the tester drew. The bug player draws saved shapes over the
// playing video with the same path geometry.
class AnnotationRenderer
{
public:
    // The shape's outline in an area of the given size (y grows downwards);
    // empty for a shape with too few points and for text shapes, whose
    // labels are drawn separately. Pure.
    static QPainterPath path(const AnnotationShape &shape, const QSizeF &size);

    // A copy of frame with the annotation's shapes and labels drawn on it,
    // or nothing when no image can be made. Drawing text needs a
    // QGuiApplication.
    static std::optional<QImage> render(const QImage &frame, const Annotation &annotation);

    // Draws a label box with its top-left corner at topLeft, filled with
    // fill, its text in black or white, whichever reads better.
    static void drawLabel(QPainter &painter, const QString &text, const QPointF &topLeft,
                          double fontSize, const QColor &fill);

    // The colour of an "RRGGBB" text (white space and one leading "#"
    // allowed), or the system red for any other text.
    static QColor shapeColor(const QString &hex);
    // Black on light fills (brightest sRGB component above 0.8), else white.
    static QColor labelTextColor(const QColor &fill);
    // 2.2 % of the image width, at least 10.
    static double labelFontSize(double imageWidth);
    // The stroke of a shape other than text in an image of that width.
    static double strokeWidth(const AnnotationShape &shape, double imageWidth);

    AnnotationRenderer() = delete;
};

} // namespace tollix
