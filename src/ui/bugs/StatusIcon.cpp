#include "ui/bugs/StatusIcon.h"

#include "model/HexColor.h"
#include "ui/kit/Palette.h"
#include "ui/kit/SymbolIcons.h"

#include <QPainter>
#include <QTimer>

namespace tollix {

StatusIcon::Look StatusIcon::look(const BugStatus &status)
{
    switch (status.state()) {
    case BugStatus::State::saving:
    case BugStatus::State::analyzing:
        return {true, {}, Palette::inkSecondary()};
    case BugStatus::State::queued:
        return {false, QStringLiteral("clock"), Palette::inkSecondary()};
    case BugStatus::State::savedForLater:
        return {false, QStringLiteral("bookmark.fill"), Palette::inkSecondary()};
    case BugStatus::State::waitingForProvider:
        return {false, QStringLiteral("key.slash"), systemOrange()};
    case BugStatus::State::analyzed:
        return {false, QStringLiteral("checkmark.circle.fill"), systemGreen()};
    case BugStatus::State::failed:
        return {false, QStringLiteral("exclamationmark.triangle.fill"), systemRed()};
    }
    return {};
}

StatusIcon::StatusIcon(const BugStatus &status, QWidget *parent)
    : QWidget(parent), m_status(status), m_spin(new QTimer(this))
{
    m_spin->setInterval(80);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_degrees = (m_degrees + 30) % 360;
        update();
    });
}

void StatusIcon::setStatus(const BugStatus &status)
{
    if (status == m_status)
        return;
    m_status = status;
    updateSpinner();
    update();
}

void StatusIcon::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateSpinner();
}

void StatusIcon::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_spin->stop();
}

void StatusIcon::updateSpinner()
{
    if (look(m_status).spinner && isVisible())
        m_spin->start();
    else
        m_spin->stop();
}

void StatusIcon::paintSpinner(QPainter &painter, const QRectF &rect, int degrees,
                              const QColor &color)
{
    const qreal side = std::min(rect.width(), rect.height());
    const QRectF square(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    QPen pen(color, std::max<qreal>(1.5, side / 8));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = pen.widthF();
    // Qt's angles run counter-clockwise in sixteenths of a degree.
    painter.drawArc(square.adjusted(inset, inset, -inset, -inset), -degrees * 16, 270 * 16);
}

void StatusIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look shown = look(m_status);
    if (shown.spinner) {
        const QRectF frame(QPointF(0, 0), QSizeF(14, 14));
        paintSpinner(painter, frame.translated(QRectF(rect()).center() - frame.center()), m_degrees,
                     shown.color);
        return;
    }
    const int side = std::min(width(), height());
    const QPixmap symbol =
        SymbolIcons::pixmap(shown.symbol, shown.color, side, devicePixelRatioF());
    painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side), symbol);
}

} // namespace tollix
