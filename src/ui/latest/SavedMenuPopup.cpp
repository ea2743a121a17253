#include "ui/latest/SavedMenuPopup.h"

#include "ui/kit/CompositorFallback.h"
#include "ui/latest/LatestDrawing.h"
#include "ui/latest/LatestPlacement.h"

#include <QKeyEvent>
#include <QPainter>

namespace tollix {

namespace D = LatestDrawing;
namespace P = LatestPlacement;

namespace {
constexpr double rowHeight = 27;
}

SavedMenuPopup::SavedMenuPopup(QList<QString> labels, int selected, double width,
                               std::function<void(int)> onPick, std::function<void()> onClose,
                               QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_labels(std::move(labels)), m_selected(selected), m_width(width),
      m_onPick(std::move(onPick)), m_onClose(std::move(onClose))
{
    CompositorFallback::attach(
        this, [this] { return outline(); }, D::color(u"F6F4F5"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    resize(sizeHint());
}

QSize SavedMenuPopup::sizeHint() const
{
    return QSize(int(m_width + 2 * P::menuMarginSide),
                 int(m_labels.size() * rowHeight + 10 + P::menuMarginBottom));
}

QRectF SavedMenuPopup::rowRect(int index) const
{
    return QRectF(P::menuMarginSide + 5, 5 + index * rowHeight, m_width - 10, rowHeight);
}

void SavedMenuPopup::pick(int index)
{
    if (index < 0 || index >= m_labels.size())
        return;
    if (m_onPick)
        m_onPick(index);
    if (m_onClose)
        m_onClose();
}

QRectF SavedMenuPopup::cardRect() const
{
    return QRectF(P::menuMarginSide, 0, m_width, m_labels.size() * rowHeight + 10);
}

QPainterPath SavedMenuPopup::outline() const
{
    QPainterPath card;
    card.addRoundedRect(cardRect(), 8, 8);
    return card;
}

void SavedMenuPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    painter.setPen(Qt::NoPen);
    for (int i = 1; i <= 5; ++i) {
        painter.setBrush(QColor(0x2C, 0x27, 0x30, 9));
        painter.drawRoundedRect(card.adjusted(-i, i * 2, i, i * 3), 8 + i, 8 + i);
    }
    D::card(painter, card, 8, D::color(u"F6F4F5"), D::color(u"FFFFFF", 0.78));
    for (int i = 0; i < m_labels.size(); ++i) {
        const QRectF row = rowRect(i);
        const bool lit = i == m_selected || i == m_hovered;
        if (lit)
            D::card(painter, row, 5, D::color(u"ECE9ED"));
        D::text(painter, row.adjusted(7, 0, -7, 0), m_labels[i], D::font(10),
                D::color(lit ? u"39343D" : u"4E4951"));
        if (i == m_selected)
            D::symbol(painter, QStringLiteral("checkmark"),
                      QRectF(row.right() - 16, row.center().y() - 4.5, 9, 9), D::color(u"39343D"),
                      9);
    }
}

void SavedMenuPopup::mousePressEvent(QMouseEvent *event)
{
    for (int i = 0; i < m_labels.size(); ++i) {
        if (rowRect(i).contains(event->position())) {
            pick(i);
            return;
        }
    }
}

void SavedMenuPopup::mouseMoveEvent(QMouseEvent *event)
{
    for (int i = 0; i < m_labels.size(); ++i) {
        if (rowRect(i).contains(event->position()) && m_hovered != i) {
            m_hovered = i;
            update();
        }
    }
}

void SavedMenuPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_onClose)
        m_onClose();
}

} // namespace tollix
