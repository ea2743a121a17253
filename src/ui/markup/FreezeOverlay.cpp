#include "ui/markup/FreezeOverlay.h"

#include "ui/markup/OverlayWindowShape.h"

#include <QPainter>

namespace tollix {

FreezePanel::FreezePanel(const QImage &image, const QRect &rootGeometry)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint),
      m_image(image)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(rootGeometry);
}

void FreezePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    overlayshape::setInputRegion(this, QRegion());
}

void FreezePanel::paintEvent(QPaintEvent *)
{
    // Stretched to the area on both axes, whatever the picture's size.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_image);
}

void FreezeOverlay::show(const QImage &image, const QRect &rootGeometry)
{
    hide();
    if (rootGeometry.width() <= 1 || rootGeometry.height() <= 1)
        return;
    m_panel = new FreezePanel(image, rootGeometry);
    m_panel->show();
    overlayshape::raise(m_panel);
    if (m_shown)
        m_shown();
}

void FreezeOverlay::hide()
{
    delete m_panel.data();
    m_panel = nullptr;
}

} // namespace tollix
