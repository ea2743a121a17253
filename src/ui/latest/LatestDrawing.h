#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringView>

namespace tollix::LatestDrawing {

// The system font at a size in points (device-independent pixels).
QFont font(double size, QFont::Weight weight = QFont::Normal);

QColor color(QStringView hex, double opacity = 1.0);

// A system symbol centred in rect, size points tall, rotated by degrees.
void symbol(QPainter &painter, const QString &name, const QRectF &rect, const QColor &tint,
            int size, double degrees = 0);

// Text cut with an ellipsis to the rect's width, on one line.
void text(QPainter &painter, const QRectF &rect, const QString &content, const QFont &font,
          const QColor &tint, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A rounded rectangle filled, and stroked inside its edge when border is
// valid.
void card(QPainter &painter, const QRectF &rect, double radius, const QColor &fill,
          const QColor &border = QColor());

} // namespace tollix::LatestDrawing
