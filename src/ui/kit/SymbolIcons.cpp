#include "ui/kit/SymbolIcons.h"

#include "ui/kit/SymbolDrawings.h"

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace tollix::SymbolIcons {

namespace {

const QHash<QString, QString> &themeNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("exclamationmark.shield"), QStringLiteral("security-medium")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("exclamationmark.octagon.fill"), QStringLiteral("dialog-error")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok")},
        {QStringLiteral("key.slash"), QStringLiteral("dialog-password")},
        {QStringLiteral("keyboard"), QStringLiteral("input-keyboard")},
        {QStringLiteral("terminal"), QStringLiteral("utilities-terminal")},
        {QStringLiteral("externaldrive.badge.exclamationmark"), QStringLiteral("drive-harddisk")},
        {QStringLiteral("network.slash"), QStringLiteral("network-offline")},
        {QStringLiteral("mic.slash"), QStringLiteral("microphone-sensitivity-muted")},
        {QStringLiteral("waveform"), QStringLiteral("audio-input-microphone")},
        {QStringLiteral("snowflake"), QStringLiteral("weather-snow")},
        {QStringLiteral("clock"), QStringLiteral("document-open-recent")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("circle.fill"), QStringLiteral("media-record")},
        {QStringLiteral("stop.fill"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("power"), QStringLiteral("system-shutdown")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("system-software-update")},
    };
    return names;
}

// A filled circle with an exclamation mark: says "look here" for any symbol.
QPixmap drawnGlyph(const QColor &color, int size, qreal ratio)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    painter.setBrush(Qt::white);
    const double bar = size * 0.12;
    painter.drawRoundedRect(QRectF(size / 2.0 - bar / 2, size * 0.2, bar, size * 0.4), bar / 2,
                            bar / 2);
    painter.drawEllipse(QRectF(size / 2.0 - bar * 0.6, size * 0.68, bar * 1.2, bar * 1.2));
    return pixmap;
}

} // namespace

QString themeName(const QString &symbol)
{
    return themeNames().value(symbol);
}

QPixmap pixmap(const QString &symbol, const QColor &color, int size, qreal devicePixelRatio)
{
    const QString name = themeName(symbol);
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name).pixmap(QSize(size, size), devicePixelRatio);
    QPixmap drawn(QSize(size, size) * devicePixelRatio);
    drawn.setDevicePixelRatio(devicePixelRatio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    if (SymbolDrawings::draw(painter, symbol, QRectF(0, 0, size, size), color))
        return drawn;
    painter.end();
    return drawnGlyph(color, size, devicePixelRatio);
}

} // namespace tollix::SymbolIcons
