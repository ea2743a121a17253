#include "ui/latest/LatestDrawing.h"

#include "model/HexColor.h"
#include "ui/kit/SymbolDrawings.h"
#include "ui/kit/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <optional>
#include <utility>

#include <cmath>

namespace tollix::LatestDrawing {

QFont font(double size, QFont::Weight weight)
{
    QFont made;
    made.setPixelSize(std::max(1, int(std::lround(size))));
    made.setWeight(weight);
    return made;
}

QColor color(QStringView hex, double opacity)
{
    return hexColor(hex, opacity);
}

namespace {

// Line glyphs for the symbols these panels use that the kit has no drawing
// of, drawn in a unit square.
std::optional<QPainterPath> glyph(const QString &name)
{
    QPainterPath path;
    const auto line = [&](QPointF a, QPointF b) {
        path.moveTo(a);
        path.lineTo(b);
    };
    if (name == u"chevron.right") {
        line({0.35, 0.15}, {0.7, 0.5});
        line({0.7, 0.5}, {0.35, 0.85});
    } else if (name == u"chevron.down") {
        line({0.15, 0.35}, {0.5, 0.7});
        line({0.5, 0.7}, {0.85, 0.35});
    } else if (name == u"line.3.horizontal.decrease") {
        line({0.1, 0.25}, {0.9, 0.25});
        line({0.25, 0.5}, {0.75, 0.5});
        line({0.4, 0.75}, {0.6, 0.75});
    } else if (name == u"checkmark") {
        line({0.15, 0.55}, {0.4, 0.8});
        line({0.4, 0.8}, {0.85, 0.2});
    } else if (name == u"arrow.up.right") {
        line({0.2, 0.8}, {0.8, 0.2});
        line({0.35, 0.2}, {0.8, 0.2});
        line({0.8, 0.2}, {0.8, 0.65});
    } else if (name == u"arrow.up.forward.app") {
        path.addRoundedRect(QRectF(0.1, 0.2, 0.7, 0.7), 0.15, 0.15);
        line({0.45, 0.55}, {0.9, 0.1});
        line({0.55, 0.1}, {0.9, 0.1});
        line({0.9, 0.1}, {0.9, 0.45});
    } else if (name == u"arrow.down.right.and.arrow.up.left") {
        line({0.1, 0.1}, {0.42, 0.42});
        line({0.42, 0.15}, {0.42, 0.42});
        line({0.15, 0.42}, {0.42, 0.42});
        line({0.9, 0.9}, {0.58, 0.58});
        line({0.58, 0.85}, {0.58, 0.58});
        line({0.85, 0.58}, {0.58, 0.58});
    } else if (name == u"exclamationmark.bubble") {
        path.addRoundedRect(QRectF(0.1, 0.12, 0.8, 0.6), 0.2, 0.2);
        line({0.3, 0.72}, {0.22, 0.9});
        line({0.5, 0.25}, {0.5, 0.48});
        path.addEllipse(QPointF(0.5, 0.6), 0.03, 0.03);
    } else if (name == u"bell.slash") {
        path.moveTo(0.22, 0.72);
        path.lineTo(0.28, 0.4);
        path.cubicTo(0.3, 0.1, 0.7, 0.1, 0.72, 0.4);
        path.lineTo(0.78, 0.72);
        path.closeSubpath();
        line({0.42, 0.85}, {0.58, 0.85});
        line({0.12, 0.12}, {0.88, 0.88});
    } else {
        return std::nullopt;
    }
    return path;
}

} // namespace

void symbol(QPainter &painter, const QString &name, const QRectF &rect, const QColor &tint,
            int size, double degrees)
{
    if (const auto path = glyph(name)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(rect.center());
        painter.rotate(degrees);
        painter.translate(-size / 2.0, -size / 2.0);
        painter.scale(size, size);
        QPen pen(tint, 1.4 / size);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(*path);
        painter.restore();
        return;
    }
    const QRectF box(-size / 2.0, -size / 2.0, size, size);
    painter.save();
    painter.translate(rect.center());
    painter.rotate(degrees);
    const bool drawn = SymbolDrawings::draw(painter, name, box, tint);
    painter.restore();
    if (drawn)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = SymbolIcons::pixmap(name, tint, size, ratio);
    painter.save();
    painter.translate(rect.center());
    painter.rotate(degrees);
    painter.drawPixmap(QRectF(-size / 2.0, -size / 2.0, size, size), pixmap, pixmap.rect());
    painter.restore();
}

void text(QPainter &painter, const QRectF &rect, const QString &content, const QFont &font,
          const QColor &tint, Qt::Alignment alignment)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(tint);
    const QFontMetricsF metrics(font);
    QString line = content;
    line.replace(u'\n', u' ');
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine,
                     metrics.elidedText(line, Qt::ElideRight, rect.width()));
    painter.restore();
}

void card(QPainter &painter, const QRectF &rect, double radius, const QColor &fill,
          const QColor &border)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    if (border.isValid()) {
        painter.setPen(QPen(border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    painter.restore();
}

} // namespace tollix::LatestDrawing
