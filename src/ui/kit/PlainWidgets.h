#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPainter;
class QRectF;
class QWidget;

namespace tollix {

// The system font at a size in points (device-independent pixels), no
// smaller than the kit's smallest text.
QFont pixelFont(qreal size, QFont::Weight weight = QFont::Normal);
// A label of plain text (never read as rich text) in that font and colour.
QLabel *plainTextLabel(const QString &text, const QFont &font, const QColor &color,
                       QWidget *parent = nullptr);
// The same as one line that ends what its width cannot hold in "…" (in the
// middle for a path or an address).
QLabel *elidedTextLabel(const QString &text, const QFont &font, const QColor &color,
                        QWidget *parent = nullptr, Qt::TextElideMode mode = Qt::ElideRight);
// Keeps a title and the detail line under it together in a column of a
// row: a row taller than its text hands the extra height to the labels,
// which would otherwise spread the two lines apart.
void packLines(QLabel *title, QLabel *detail);
// A rounded rectangle filled, with a one-point border drawn inside it when
// the border is not fully transparent.
void drawRoundedBox(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                    const QColor &border);

} // namespace tollix
