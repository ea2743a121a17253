#include "ui/quick/AnchoredPopup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tollix {

AnchoredPopup::~AnchoredPopup()
{
    close();
}

QRectF AnchoredPopup::placement(const QSizeF &size, const QRectF &anchor, const QRectF &visible,
                                qreal gap, bool alignTrailing, bool preferAbove)
{
    const qreal w = size.width();
    const qreal card = size.height() - bottomMargin;
    const qreal visibleRight = visible.x() + visible.width();
    const qreal visibleBottom = visible.y() + visible.height();
    qreal x =
        alignTrailing ? anchor.x() + anchor.width() - w + sideMargin : anchor.x() - sideMargin;
    x = std::min(visibleRight - w + sideMargin, std::max(x, visible.x() - sideMargin));

    const qreal belowTop = anchor.y() + anchor.height() + gap;
    const qreal aboveTop = anchor.y() - gap - card;
    const bool belowFits = belowTop + card <= visibleBottom;
    const bool aboveFits = aboveTop >= visible.y();
    qreal top = aboveTop;
    if (preferAbove ? (!aboveFits && belowFits) : belowFits)
        top = belowTop;
    return QRectF(x, top, w, size.height());
}

QRectF AnchoredPopup::screenRect(const QRectF &rect, const QWidget *parent)
{
    if (!parent)
        return {};
    return rect.translated(parent->mapToGlobal(QPoint(0, 0)));
}

void AnchoredPopup::show(QWidget *content, const QRectF &anchor, QWidget *parent, qreal gap,
                         bool alignTrailing, bool preferAbove)
{
    const QRectF a = screenRect(anchor, parent);
    close();
    auto *panel = new QWidget(parent, Qt::Tool | Qt::FramelessWindowHint |
                                          Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    const QSize size = content->sizeHint();
    const QScreen *screen =
        parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRectF visible =
        screen ? QRectF(screen->availableGeometry()) : QRectF(0, 0, 10000, 10000);
    const QRectF frame = placement(size, a, visible, gap, alignTrailing, preferAbove);
    panel->setGeometry(frame.toAlignedRect());
    panel->show();
    m_window = panel;
}

void AnchoredPopup::close()
{
    if (m_window) {
        m_window->hide();
        m_window->close();
    }
    m_window = nullptr;
}

} // namespace tollix
