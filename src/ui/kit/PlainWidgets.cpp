#include "ui/kit/PlainWidgets.h"

#include "ui/kit/ElidedLabel.h"
#include "ui/kit/KitFont.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace tollix {

QFont pixelFont(qreal size, QFont::Weight weight)
{
    return KitFont::sized(size, weight);
}

namespace {

QLabel *styled(QLabel *label, const QFont &font, const QColor &color)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

QLabel *plainTextLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    return styled(new QLabel(text, parent), font, color);
}

QLabel *elidedTextLabel(const QString &text, const QFont &font, const QColor &color,
                        QWidget *parent, Qt::TextElideMode mode)
{
    auto *label = new ElidedLabel(text, parent);
    label->setElideMode(mode);
    return styled(label, font, color);
}

void packLines(QLabel *title, QLabel *detail)
{
    // A column shares a row's extra height out among its labels; drawn at
    // the bottom of the one and the top of the other, the two lines meet in
    // the middle whatever share each gets, and the row's size rules stay as
    // they were.
    title->setAlignment((title->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignBottom);
    detail->setAlignment((detail->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

void drawRoundedBox(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill,
                    const QColor &border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    if (border.alpha() > 0) {
        painter.setPen(QPen(border, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    painter.restore();
}

} // namespace tollix
