#include "ui/bugs/ThumbnailView.h"

#include "ui/bugs/StatusIcon.h"
#include "ui/bugs/ThumbnailCache.h"
#include "ui/kit/Palette.h"
#include "ui/kit/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace tollix {

ThumbnailView::ThumbnailView(QWidget *parent, ThumbnailCache *cache)
    : QWidget(parent), m_cache(cache ? cache : &ThumbnailCache::shared()), m_spin(new QTimer(this))
{
    m_spin->setInterval(80);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_degrees = (m_degrees + 30) % 360;
        update();
    });
}

void ThumbnailView::setPath(const std::optional<QString> &path)
{
    if (path == m_path)
        return;
    m_path = path;
    if (isVisible() || !m_path)
        load();
}

void ThumbnailView::setStatus(const BugStatus &status)
{
    if (status == m_status)
        return;
    m_status = status;
    updateSpinner();
    update();
}

void ThumbnailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
    updateSpinner();
}

void ThumbnailView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_spin->stop();
}

void ThumbnailView::load()
{
    const quint64 generation = ++m_generation;
    if (!m_path) {
        setImage({});
        return;
    }
    QPointer<ThumbnailView> self(this);
    m_cache->request(*m_path, this, [self, generation](const QImage &image) {
        if (self && self->m_generation == generation)
            self->setImage(image);
    });
}

void ThumbnailView::setImage(const QImage &image)
{
    if (image.isNull() && m_image.isNull())
        return;
    m_image = image;
    updateSpinner();
    update();
    emit imageChanged();
}

bool ThumbnailView::showsSpinner() const
{
    return m_image.isNull() && m_status.state() == BugStatus::State::saving;
}

void ThumbnailView::updateSpinner()
{
    if (showsSpinner() && isVisible())
        m_spin->start();
    else
        m_spin->stop();
}

void ThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, cornerRadius, cornerRadius);
    // The quaternary fill: a faint wash of the label colour.
    QColor fill = Palette::inkStrong();
    fill.setAlphaF(0.08);
    painter.fillPath(rounded, fill);

    if (!m_image.isNull()) {
        // Fills the whole place, keeping the image's proportions; what
        // overflows is cut off.
        const QSizeF scaled =
            QSizeF(m_image.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(bounds.center() - QPointF(scaled.width() / 2, scaled.height() / 2),
                            scaled);
        painter.setClipPath(rounded);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
        return;
    }
    if (showsSpinner()) {
        const QRectF frame(QPointF(0, 0), QSizeF(16, 16));
        StatusIcon::paintSpinner(painter, frame.translated(bounds.center() - frame.center()),
                                 m_degrees, Palette::inkSecondary());
        return;
    }
    const int side = std::max(8, std::min({16, width() - 4, height() - 4}));
    const QPixmap film = SymbolIcons::pixmap(QStringLiteral("film"), Palette::inkSecondary(), side,
                                             devicePixelRatioF());
    painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side), film);
}

} // namespace tollix
