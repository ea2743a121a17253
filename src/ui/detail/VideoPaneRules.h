#pragma once

#include "model/Annotation.h"
#include "model/AnnotationShape.h"
#include "model/ClipInfo.h"
#include "model/InputEvent.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <optional>

class QPainter;

// What the video pane lays over the picture, and how drawings are painted
// at any pane size: positions are fractions of the picture, stroke widths
// thousandths of its width.
namespace tollix::VideoPaneRules {

struct VisibleAnnotation
{
    qsizetype index = 0;
    double opacity = 1;
};

struct ClickMarker
{
    QPointF center;
    double radius = 0;
    double alpha = 1;
};

// Width over height: the video's own size once known, else the clip's,
// else 16:9.
double aspectRatio(QSize videoSize, const std::optional<ClipInfo> &clip);
// The largest rectangle of that ratio inside area, centred.
QRectF fittedRect(const QSizeF &area, double ratio);
// The saved drawings shown at time t, in stored order, with their fade.
QList<VisibleAnnotation> visibleAnnotations(const QList<Annotation> &annotations, double t);
// The click ripples at time t; events ascending by time.
QList<ClickMarker> clickMarkers(const QList<InputEvent> &events, double t, const QSizeF &size);
// The stroke of a shape in a picture of that width, at least 1 point.
double strokeWidth(const AnnotationShape &shape, double width);
// A label's font size in a picture of that width.
double labelFontSize(double width);
// Dark text on the light label colours, white on every other.
QColor labelTextColor(const QString &colorHex);
// The colour of a drawing; red when the text is no colour.
QColor shapeColor(const QString &colorHex);
// Paints the shapes and their labels into a picture of size at the
// painter's origin.
void paintShapes(QPainter &painter, const QList<AnnotationShape> &shapes, const QSizeF &size);

} // namespace tollix::VideoPaneRules
