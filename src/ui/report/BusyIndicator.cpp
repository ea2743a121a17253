#include "ui/report/BusyIndicator.h"

#include "ui/report/ReportStyle.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace tollix {

namespace {

constexpr int spokes = 8;

} // namespace

BusyIndicator::BusyIndicator(int size, QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(size, size);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

void BusyIndicator::showEvent(QShowEvent *)
{
    m_timer->start();
}

void BusyIndicator::hideEvent(QHideEvent *)
{
    m_timer->stop();
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double outer = width() / 2.0 - 1;
    const double inner = outer * 0.45;
    for (int i = 0; i < spokes; ++i) {
        const double angle = 2 * M_PI * i / spokes;
        QColor color = ReportStyle::secondary();
        color.setAlphaF(0.25 + 0.75 * ((i - m_step + spokes) % spokes) / double(spokes));
        painter.setPen(QPen(color, std::max(1.5, width() / 9.0), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * inner,
                         centre + QPointF(std::cos(angle), std::sin(angle)) * outer);
    }
}

} // namespace tollix
