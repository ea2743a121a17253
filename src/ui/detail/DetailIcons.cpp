#include "ui/detail/DetailIcons.h"

#include "ui/kit/SymbolIcons.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <optional>

namespace tollix::DetailIcons {

namespace {

std::optional<QStyle::StandardPixmap> styleIcon(const QString &symbol)
{
    static const QHash<QString, QStyle::StandardPixmap> icons{
        {QStringLiteral("play.fill"), QStyle::SP_MediaPlay},
        {QStringLiteral("pause.fill"), QStyle::SP_MediaPause},
        {QStringLiteral("gobackward.5"), QStyle::SP_MediaSeekBackward},
        {QStringLiteral("goforward.5"), QStyle::SP_MediaSeekForward},
        {QStringLiteral("arrow.up.backward.and.arrow.down.forward"), QStyle::SP_TitleBarMaxButton},
        {QStringLiteral("arrow.down.forward.and.arrow.up.backward"),
         QStyle::SP_TitleBarNormalButton},
        {QStringLiteral("trash"), QStyle::SP_TrashIcon},
        {QStringLiteral("arrow.uturn.backward"), QStyle::SP_ArrowBack},
        {QStringLiteral("questionmark"), QStyle::SP_MessageBoxQuestion},
    };
    const auto found = icons.find(symbol);
    if (found == icons.end())
        return std::nullopt;
    return *found;
}

// A glyph for the symbols neither the theme nor the style draws.
std::optional<QPixmap> drawn(const QString &symbol, const QColor &color, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double s = size;
    const QRectF box(s * 0.15, s * 0.2, s * 0.7, s * 0.6);
    if (symbol == u"rectangle" || symbol == u"rectangle.expand.vertical") {
        painter.drawRoundedRect(box, 1.5, 1.5);
    } else if (symbol == u"rectangle.center.inset.filled") {
        painter.drawRoundedRect(box, 1.5, 1.5);
        painter.setBrush(color);
        painter.drawRect(box.adjusted(s * 0.15, s * 0.12, -s * 0.15, -s * 0.12));
    } else if (symbol == u"circle") {
        painter.drawEllipse(box);
    } else if (symbol == u"arrow.up.right") {
        painter.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.8, s * 0.2));
        painter.drawPolyline(QPolygonF{
            {QPointF(s * 0.45, s * 0.2), QPointF(s * 0.8, s * 0.2), QPointF(s * 0.8, s * 0.55)}});
    } else if (symbol == u"pencil.tip" || symbol == u"pencil.tip.crop.circle") {
        QPainterPath wave(QPointF(s * 0.15, s * 0.65));
        wave.cubicTo(s * 0.35, s * 0.2, s * 0.55, s * 0.9, s * 0.85, s * 0.35);
        painter.drawPath(wave);
    } else if (symbol == u"highlighter") {
        painter.setPen(QPen(color, s * 0.25, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(s * 0.25, s * 0.7), QPointF(s * 0.75, s * 0.3));
    } else if (symbol == u"textformat") {
        QFont font = painter.font();
        font.setPixelSize(int(s * 0.8));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("T"));
    } else if (symbol == u"scissors") {
        painter.drawEllipse(QRectF(s * 0.15, s * 0.6, s * 0.25, s * 0.25));
        painter.drawEllipse(QRectF(s * 0.6, s * 0.6, s * 0.25, s * 0.25));
        painter.drawLine(QPointF(s * 0.35, s * 0.62), QPointF(s * 0.75, s * 0.15));
        painter.drawLine(QPointF(s * 0.65, s * 0.62), QPointF(s * 0.25, s * 0.15));
    } else if (symbol == u"arrow.left.and.right.square") {
        painter.drawRoundedRect(box, 1.5, 1.5);
        painter.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.7, s * 0.5));
    } else if (symbol == u"ladybug.fill" || symbol == u"smallcircle.filled.circle") {
        painter.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
        painter.setBrush(color);
        painter.drawEllipse(QRectF(s * 0.38, s * 0.38, s * 0.24, s * 0.24));
    } else if (symbol == u"film") {
        painter.drawRoundedRect(box, 1.5, 1.5);
        painter.drawLine(QPointF(s * 0.35, s * 0.2), QPointF(s * 0.35, s * 0.8));
        painter.drawLine(QPointF(s * 0.65, s * 0.2), QPointF(s * 0.65, s * 0.8));
    } else {
        return std::nullopt;
    }
    return pixmap;
}

} // namespace

bool hasPicture(const QString &symbol)
{
    const QString theme = SymbolIcons::themeName(symbol);
    return (!theme.isEmpty() && QIcon::hasThemeIcon(theme)) || styleIcon(symbol).has_value();
}

QIcon icon(const QString &symbol, const QColor &color, int size)
{
    const QString theme = SymbolIcons::themeName(symbol);
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme);
    if (const auto standard = styleIcon(symbol))
        return QApplication::style()->standardIcon(*standard);
    if (const auto glyph = drawn(symbol, color, size))
        return QIcon(*glyph);
    return QIcon(SymbolIcons::pixmap(symbol, color, size, 2));
}

} // namespace tollix::DetailIcons
