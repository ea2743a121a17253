#include "ui/wheel/WheelPainting.h"

#include "ui/kit/KitFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPathStroker>

namespace tollix::WheelPainting {

void paintShadow(QPainter &painter, const QPainterPath &shape, const QColor &color, double blur,
                 QPointF offset)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPainterPath moved = shape.translated(offset);
    const int layers = 4;
    for (int i = layers; i >= 1; --i) {
        QPainterPathStroker stroker;
        stroker.setWidth(blur * i / layers);
        stroker.setJoinStyle(Qt::RoundJoin);
        const QPainterPath spread = moved.united(stroker.createStroke(moved));
        painter.setBrush(withOpacity(color, 0.5 / layers));
        painter.drawPath(spread);
    }
    painter.restore();
}

QFont font(double pixelSize, QFont::Weight weight, bool monospaced)
{
    QFont result =
        monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    return KitFont::sized(result, pixelSize, weight);
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace tollix::WheelPainting
