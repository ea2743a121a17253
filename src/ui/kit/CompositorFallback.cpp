#include "ui/kit/CompositorFallback.h"

#include "platform/x11/CompositorWatch.h"

#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace tollix {

CompositorFallback *CompositorFallback::attach(QWidget *window, Outline outline,
                                               const QColor &backdrop)
{
    return new CompositorFallback(window, std::move(outline), backdrop);
}

CompositorFallback *CompositorFallback::of(const QWidget *window)
{
    return window ? window->findChild<CompositorFallback *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

CompositorFallback::CompositorFallback(QWidget *window, Outline outline, const QColor &backdrop)
    : QObject(window), m_window(window), m_outline(std::move(outline)), m_backdrop(backdrop)
{
    // The visual with an alpha channel is chosen when the window is made;
    // it stays, so that a compositor arriving later can blend the window.
    window->setAttribute(Qt::WA_TranslucentBackground);
    m_backdrop.setAlpha(255);
    platform::CompositorWatch &compositor = platform::CompositorWatch::shared();
    m_opaque = !compositor.isActive();
    connect(&compositor, &platform::CompositorWatch::activeChanged, this,
            &CompositorFallback::followCompositor);
    window->installEventFilter(this);
}

void CompositorFallback::followCompositor(bool composited)
{
    if (m_opaque == !composited)
        return;
    m_opaque = !composited;
    reshape();
    m_window->update();
    emit opaqueChanged(m_opaque);
}

void CompositorFallback::outlineChanged()
{
    if (m_opaque)
        reshape();
}

void CompositorFallback::reshape()
{
    if (!m_opaque) {
        m_shape = QRegion();
        if (!m_window->mask().isEmpty())
            m_window->clearMask();
        return;
    }
    const QRegion shape = regionOf(m_outline ? m_outline() : QPainterPath(), m_window->size());
    if (shape == m_shape && m_window->mask() == shape)
        return;
    m_shape = shape;
    // An empty mask would mean no shape at all: a window with nothing to
    // show keeps a single pixel.
    m_window->setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
    m_window->update();
}

QRegion CompositorFallback::regionOf(const QPainterPath &outline, QSize size)
{
    if (size.isEmpty() || outline.isEmpty())
        return {};
    QImage coverage(size, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(outline, Qt::black);
    painter.end();
    return QRegion(QBitmap::fromImage(coverage.createAlphaMask()));
}

bool CompositorFallback::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
        reshape();
        break;
    case QEvent::Paint:
        if (m_opaque) {
            QPainter painter(m_window);
            for (const QRect &rect : m_shape)
                painter.fillRect(rect, m_backdrop);
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace tollix
