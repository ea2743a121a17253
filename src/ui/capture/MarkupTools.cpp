#include "ui/capture/MarkupTools.h"

#include "ui/kit/HexColor.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tollix::MarkupTools {

QString label(WheelTool tool)
{
    switch (tool) {
    case WheelTool::pen:
        return QStringLiteral("Pen");
    case WheelTool::marker:
        return QStringLiteral("Marker");
    case WheelTool::rectangle:
        return QStringLiteral("Rectangle");
    case WheelTool::circle:
        return QStringLiteral("Circle");
    case WheelTool::text:
        return QStringLiteral("Text");
    case WheelTool::eraser:
        return QStringLiteral("Eraser");
    }
    return {};
}

QString rawName(WheelTool tool)
{
    return label(tool).toLower();
}

std::optional<WheelTool> forDigit(int digit)
{
    if (digit < 1 || digit > 6)
        return std::nullopt;
    return static_cast<WheelTool>(digit - 1);
}

const QList<WheelTool> &stripTools()
{
    static const QList<WheelTool> tools{WheelTool::pen, WheelTool::marker, WheelTool::rectangle,
                                        WheelTool::circle, WheelTool::text};
    return tools;
}

const QList<SketchColor> &sketchPalette()
{
    static const QList<SketchColor> palette{
        {QStringLiteral("Red"), QStringLiteral("FF4554")},
        {QStringLiteral("Black"), QStringLiteral("171519")},
        {QStringLiteral("White"), QStringLiteral("FFFFFF")},
        {QStringLiteral("Yellow"), QStringLiteral("FFD84A")},
        {QStringLiteral("Purple"), QStringLiteral("845DF9")},
    };
    return palette;
}

QString normalizedHex(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    QString hex = text.mid(start, end - start);
    hex.remove(QLatin1Char('#'));
    return hex.toUpper();
}

int nearestSketchIndex(const QString &hex)
{
    const QString wanted = normalizedHex(hex);
    const QList<SketchColor> &palette = sketchPalette();
    for (int i = 0; i < palette.size(); ++i) {
        if (palette.at(i).hex == wanted)
            return i;
    }
    const std::optional<QColor> color = colorFromHex(wanted);
    if (!color)
        return 0;
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < palette.size(); ++i) {
        const QColor entry = hexColor(palette.at(i).hex);
        const long dr = entry.red() - color->red();
        const long dg = entry.green() - color->green();
        const long db = entry.blue() - color->blue();
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QString hexText(const QColor &color)
{
    const QColor rgb = color.toRgb();
    auto component = [](float value) { return int(std::lround(double(value) * 255.0)); };
    return QStringLiteral("%1%2%3")
        .arg(component(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void paintToolGlyph(QPainter &painter, WheelTool tool, const QRectF &rect, qreal lineWidth,
                    const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal s = rect.width();
    auto at = [&](qreal x, qreal y) { return QPointF(rect.left() + x * s, rect.top() + y * s); };
    switch (tool) {
    case WheelTool::pen: {
        QPainterPath path;
        path.moveTo(at(0.18, 0.82));
        path.lineTo(at(0.25, 0.6));
        path.lineTo(at(0.7, 0.15));
        path.lineTo(at(0.85, 0.3));
        path.lineTo(at(0.4, 0.75));
        path.closeSubpath();
        painter.drawPath(path);
        painter.drawLine(at(0.6, 0.25), at(0.75, 0.4));
        break;
    }
    case WheelTool::marker: {
        QPainterPath path;
        path.moveTo(at(0.2, 0.85));
        path.lineTo(at(0.3, 0.6));
        path.lineTo(at(0.65, 0.2));
        path.lineTo(at(0.85, 0.4));
        path.lineTo(at(0.45, 0.75));
        path.closeSubpath();
        painter.drawPath(path);
        pen.setWidthF(lineWidth * 2.2);
        painter.setPen(pen);
        painter.drawLine(at(0.15, 0.92), at(0.5, 0.92));
        break;
    }
    case WheelTool::rectangle:
        painter.drawRoundedRect(QRectF(at(0.15, 0.25), at(0.85, 0.75)), s * 0.06, s * 0.06);
        break;
    case WheelTool::circle:
        painter.drawEllipse(QRectF(at(0.15, 0.15), at(0.85, 0.85)));
        break;
    case WheelTool::text:
        painter.drawLine(at(0.2, 0.2), at(0.8, 0.2));
        painter.drawLine(at(0.5, 0.2), at(0.5, 0.82));
        painter.drawLine(at(0.38, 0.82), at(0.62, 0.82));
        break;
    case WheelTool::eraser: {
        QPainterPath path;
        path.moveTo(at(0.3, 0.8));
        path.lineTo(at(0.12, 0.6));
        path.lineTo(at(0.55, 0.17));
        path.lineTo(at(0.88, 0.5));
        path.lineTo(at(0.58, 0.8));
        path.closeSubpath();
        painter.drawPath(path);
        painter.drawLine(at(0.3, 0.38), at(0.64, 0.72));
        painter.drawLine(at(0.3, 0.8), at(0.85, 0.8));
        break;
    }
    }
    painter.restore();
}

} // namespace tollix::MarkupTools
