#include "ui/kit/KitProgressBar.h"

#include "ui/kit/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tollix {

namespace {

constexpr int framesPerCrossing = 1200 / KitProgressBar::frameInterval;
// The running segment is a third of the track.
constexpr double segmentShare = 1.0 / 3;

} // namespace

KitProgressBar::KitProgressBar(QWidget *parent)
    : QWidget(parent), m_ink(Palette::ink()), m_timer(new QTimer(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer->setInterval(frameInterval);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % framesPerCrossing;
        update();
    });
}

void KitProgressBar::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    m_frame = 0;
    syncTimer();
    update();
}

void KitProgressBar::setValue(double share)
{
    share = std::clamp(share, 0.0, 1.0);
    if (m_value == share)
        return;
    m_value = share;
    update();
}

void KitProgressBar::setInk(const QColor &ink)
{
    m_ink = ink;
    update();
}

bool KitProgressBar::isRunning() const
{
    return m_timer->isActive();
}

QRectF KitProgressBar::segment(const QRectF &track, int frame)
{
    // The segment enters at the left edge and leaves at the right one, the
    // track clipping what stands outside it; it starts whole at the left
    // edge, so a first frame shows it.
    const double start = segmentShare / (1 + segmentShare);
    const double progress =
        std::fmod(double(frame % framesPerCrossing) / framesPerCrossing + start, 1.0);
    const double width = track.width() * segmentShare;
    const double left = track.left() - width + progress * (track.width() + width);
    return QRectF(left, track.top(), width, track.height()).intersected(track);
}

QSize KitProgressBar::sizeHint() const
{
    return {120, thickness};
}

void KitProgressBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncTimer();
}

void KitProgressBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncTimer();
}

void KitProgressBar::syncTimer()
{
    if (m_busy && isVisible()) {
        if (!m_timer->isActive())
            m_timer->start();
    } else {
        m_timer->stop();
        m_frame = 0;
    }
}

void KitProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double height = std::min<double>(thickness, this->height());
    const QRectF track(0, (this->height() - height) / 2, width(), height);
    const double radius = height / 2;
    QColor faint = m_ink;
    faint.setAlphaF(m_ink.alphaF() * 0.14);
    painter.setBrush(faint);
    painter.drawRoundedRect(track, radius, radius);
    QRectF fill = track;
    if (m_busy)
        fill = segment(track, m_frame);
    else
        fill.setWidth(track.width() * m_value);
    if (fill.width() <= 0)
        return;
    // The fill keeps the track's rounded ends where it meets them.
    QPainterPath clip;
    clip.addRoundedRect(track, radius, radius);
    painter.setClipPath(clip);
    painter.setBrush(m_ink);
    painter.drawRoundedRect(fill, radius, radius);
}

} // namespace tollix
