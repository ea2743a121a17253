#include "ui/kit/OverlayScrollBar.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tollix {

namespace {

constexpr double minimumThumb = 24;

} // namespace

OverlayScrollBar *OverlayScrollBar::attach(QAbstractScrollArea *area, const QColor &ink)
{
    return new OverlayScrollBar(area, ink);
}

OverlayScrollBar::OverlayScrollBar(QAbstractScrollArea *area, const QColor &ink)
    : QWidget(area), m_area(area), m_ink(ink)
{
    setObjectName(QStringLiteral("overlayScrollBar"));
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->installEventFilter(this);
    QScrollBar *scroll = area->verticalScrollBar();
    connect(scroll, &QScrollBar::rangeChanged, this, &OverlayScrollBar::sync);
    connect(scroll, &QScrollBar::valueChanged, this, &OverlayScrollBar::sync);
    place();
    sync();
}

QScrollBar *OverlayScrollBar::bar() const
{
    return m_area ? m_area->verticalScrollBar() : nullptr;
}

void OverlayScrollBar::place()
{
    if (!m_area)
        return;
    const QRect viewport = m_area->viewport()->geometry();
    setGeometry(viewport.right() + 1 - hoverThickness - margin, viewport.top(),
                hoverThickness + margin, viewport.height());
    raise();
}

void OverlayScrollBar::sync()
{
    const QScrollBar *scroll = bar();
    setVisible(scroll && scroll->maximum() > scroll->minimum());
    update();
}

bool OverlayScrollBar::eventFilter(QObject *watched, QEvent *event)
{
    // The area is the parent, compared as an object: while the area is
    // destroyed it still sends events (its window closes) but is no longer
    // a scroll area, and reading the guarded pointer would treat it as one.
    const bool placing = event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                         event->type() == QEvent::LayoutRequest;
    if (placing && watched == parent())
        place();
    return QWidget::eventFilter(watched, event);
}

QRectF OverlayScrollBar::thumbRect() const
{
    const QScrollBar *scroll = bar();
    if (!scroll || scroll->maximum() <= scroll->minimum())
        return {};
    const double track = height() - 2.0 * margin;
    const double range = scroll->maximum() - scroll->minimum();
    const double page = scroll->pageStep();
    const double length = std::clamp(track * page / (range + page), minimumThumb, track);
    const double top = margin + (track - length) * (scroll->value() - scroll->minimum()) / range;
    const double side = m_hovered || m_grip >= 0 ? hoverThickness : thickness;
    return QRectF(width() - margin - side, top, side, length);
}

void OverlayScrollBar::paintEvent(QPaintEvent *)
{
    const QRectF thumb = thumbRect();
    if (thumb.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_ink;
    fill.setAlphaF(m_hovered || m_grip >= 0 ? 0.55 : 0.35);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(thumb, thumb.width() / 2, thumb.width() / 2);
}

void OverlayScrollBar::mousePressEvent(QMouseEvent *event)
{
    QScrollBar *scroll = bar();
    const QRectF thumb = thumbRect();
    if (!scroll || thumb.isEmpty() || event->button() != Qt::LeftButton)
        return;
    const double y = event->position().y();
    if (y >= thumb.top() && y <= thumb.bottom()) {
        m_grip = y - thumb.top();
        update();
        return;
    }
    scroll->triggerAction(y < thumb.top() ? QAbstractSlider::SliderPageStepSub
                                          : QAbstractSlider::SliderPageStepAdd);
}

void OverlayScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    QScrollBar *scroll = bar();
    const QRectF thumb = thumbRect();
    if (m_grip < 0 || !scroll || thumb.isEmpty())
        return;
    const double free = height() - 2.0 * margin - thumb.height();
    if (free <= 0)
        return;
    const double top = std::clamp(event->position().y() - m_grip - margin, 0.0, free);
    const double range = scroll->maximum() - scroll->minimum();
    scroll->setValue(scroll->minimum() + qRound(range * top / free));
}

void OverlayScrollBar::mouseReleaseEvent(QMouseEvent *)
{
    m_grip = -1;
    update();
}

void OverlayScrollBar::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void OverlayScrollBar::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

} // namespace tollix
