#include "ui/latest/LatestDrawing.h"

#include "ui/kit/HexColor.h"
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

// Line glyphs for the symbols these panels use, drawn in a unit square.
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
    } else if (name == u"xmark") {
        line({0.2, 0.2}, {0.8, 0.8});
        line({0.8, 0.2}, {0.2, 0.8});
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
    } else if (name == u"slider.horizontal.3") {
        for (double y : {0.22, 0.5, 0.78})
            line({0.1, y}, {0.9, y});
        for (auto [x, y] : {std::pair{0.3, 0.22}, std::pair{0.65, 0.5}, std::pair{0.4, 0.78}})
            path.addEllipse(QPointF(x, y), 0.08, 0.08);
    } else if (name == u"mic") {
        path.addRoundedRect(QRectF(0.35, 0.08, 0.3, 0.52), 0.15, 0.15);
        path.moveTo(0.2, 0.45);
        path.cubicTo(0.2, 0.85, 0.8, 0.85, 0.8, 0.45);
        line({0.5, 0.75}, {0.5, 0.92});
    } else if (name == u"paperplane") {
        path.moveTo(0.1, 0.45);
        path.lineTo(0.9, 0.12);
        path.lineTo(0.62, 0.9);
        path.lineTo(0.45, 0.58);
        path.closeSubpath();
        line({0.45, 0.58}, {0.9, 0.12});
    } else if (name == u"sparkles") {
        const auto star = [&](QPointF c, double r) {
            path.moveTo(c.x(), c.y() - r);
            path.quadTo(c, QPointF(c.x() + r, c.y()));
            path.quadTo(c, QPointF(c.x(), c.y() + r));
            path.quadTo(c, QPointF(c.x() - r, c.y()));
            path.quadTo(c, QPointF(c.x(), c.y() - r));
        };
        star({0.4, 0.55}, 0.32);
        star({0.78, 0.22}, 0.15);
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
    } else if (name == u"ladybug") {
        path.addEllipse(QRectF(0.2, 0.3, 0.6, 0.62));
        path.addEllipse(QRectF(0.36, 0.1, 0.28, 0.24));
        line({0.5, 0.32}, {0.5, 0.92});
        for (double y : {0.45, 0.68}) {
            line({0.2, y}, {0.05, y - 0.05});
            line({0.8, y}, {0.95, y - 0.05});
        }
    } else if (name == u"film") {
        path.addRoundedRect(QRectF(0.15, 0.2, 0.7, 0.6), 0.08, 0.08);
        line({0.3, 0.2}, {0.3, 0.8});
        line({0.7, 0.2}, {0.7, 0.8});
    } else if (name == u"clock") {
        path.addEllipse(QRectF(0.1, 0.1, 0.8, 0.8));
        line({0.5, 0.25}, {0.5, 0.5});
        line({0.5, 0.5}, {0.68, 0.6});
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
