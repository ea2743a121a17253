#include "ui/kit/SymbolView.h"

#include "ui/kit/SymbolIcons.h"

#include <QPainter>

namespace tollix {

SymbolView::SymbolView(const QString &symbol, const QColor &color, int side, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_color(color), m_side(side)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QSize SymbolView::sizeHint() const
{
    return {m_side, m_side};
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect box(QPoint((width() - m_side) / 2, (height() - m_side) / 2), QSize(m_side, m_side));
    painter.drawPixmap(box, SymbolIcons::pixmap(m_symbol, m_color, m_side, devicePixelRatioF()));
}

} // namespace tollix
