// The kit's symbols on one sheet, each at the sizes the views use and with its
// name, on a light card and on a dark panel, so each can be checked to read
// as what its name says.

#include "GalleryPages.h"
#include "ui/kit/SymbolDrawings.h"

#include <QFont>
#include <QImage>
#include <QPainter>

using namespace tollix;

namespace {

constexpr int columns = 6;
constexpr int cellWidth = 200;
constexpr int cellHeight = 44;

bool renderSheet(const QString &folder, const QString &name, const QColor &background,
                 const QColor &ink)
{
    const QStringList names = SymbolDrawings::names();
    const int rows = int((names.size() + columns - 1) / columns);
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(background);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < names.size(); ++i) {
        const QPointF cell((i % columns) * cellWidth, (i / columns) * cellHeight);
        SymbolDrawings::draw(painter, names[i], QRectF(cell + QPointF(6, 6), QSizeF(32, 32)), ink);
        SymbolDrawings::draw(painter, names[i], QRectF(cell + QPointF(44, 14), QSizeF(16, 16)),
                             ink);
        SymbolDrawings::draw(painter, names[i], QRectF(cell + QPointF(64, 16), QSizeF(12, 12)),
                             ink);
        painter.setPen(ink);
        painter.drawText(QRectF(cell + QPointF(82, 0), QSizeF(cellWidth - 84, cellHeight)),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWrapAnywhere, names[i]);
    }
    painter.end();
    return gallery::saveImage(sheet, folder, name);
}

bool render(const QString &folder)
{
    return renderSheet(folder, QStringLiteral("kit-symbols-light"), QColor(0xF5, 0xF5, 0xF7),
                       QColor(0x1D, 0x1D, 0x1F)) &&
           renderSheet(folder, QStringLiteral("kit-symbols-dark"), QColor(0x1E, 0x1E, 0x22),
                       QColor(0xF2, 0xF2, 0xF7));
}

const gallery::Page page("symbols", render);

} // namespace
