#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// The outlines the drawn symbols are made of, in the 24 x 24 box every
// drawing works in. A "filled" symbol is its outline filled with the marks
// inside cut out, so the mark shows whatever lies under the symbol instead of
// a white that vanishes on a light card.
namespace tollix::SymbolShapes {

// The width of every line a symbol draws, in box units.
inline constexpr qreal lineWidth = 1.8;

// The area a line along path covers, with round caps and joins.
QPainterPath stroked(const QPainterPath &path, qreal width = lineWidth);

QPainterPath polyline(std::initializer_list<QPointF> points);
QPainterPath polygon(std::initializer_list<QPointF> points);
QPainterPath line(QPointF from, QPointF to);
QPainterPath ellipse(const QRectF &rect);
QPainterPath roundedRect(const QRectF &rect, qreal radius);

// The disc, outlined circle and rounded square most badges sit in.
QPainterPath disc();
QPainterPath square();
QPainterPath octagon();
QPainterPath diamond();
QPainterPath shield();
QPainterPath seal();
QPainterPath speechBubble();
QPainterPath cloud();
QPainterPath bell();
QPainterPath pointer(QPointF tip, qreal scale);
QPainterPath hand();
QPainterPath ladybugBody();
QPainterPath folder();
QPainterPath screen(const QRectF &rect);

// Marks drawn inside a badge, centred on centre and size units tall.
QPainterPath checkMark(QPointF centre, qreal size);
QPainterPath crossMark(QPointF centre, qreal size);
QPainterPath plusMark(QPointF centre, qreal size);
QPainterPath minusMark(QPointF centre, qreal size);
QPainterPath exclamationStem(QPointF centre, qreal size);
QPainterPath exclamationDot(QPointF centre, qreal size);
QPainterPath questionHook(QPointF centre, qreal size);
QPainterPath questionDot(QPointF centre, qreal size);
QPainterPath playTriangle(QPointF centre, qreal size);
QPainterPath pauseBars(QPointF centre, qreal size);
QPainterPath stopSquare(QPointF centre, qreal size);
QPainterPath downArrow(QPointF centre, qreal size);
QPainterPath upArrow(QPointF centre, qreal size);
QPainterPath arrowHead(QPointF tip, qreal degrees, qreal size);
QPainterPath sparkle(QPointF centre, qreal radius);
QPainterPath snowflake(QPointF centre, qreal radius);
QPainterPath bolt(QPointF centre, qreal size);

} // namespace tollix::SymbolShapes
