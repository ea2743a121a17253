#include "ui/notch/EvidencePreviewView.h"

#include "ui/detail/MediaBackend.h"
#include "ui/notch/NotchSymbols.h"

#include <QFutureWatcher>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtConcurrent>

namespace tollix {

EvidencePreviewView::EvidencePreviewView(EvidencePreview *preview, QWidget *parent)
    : QWidget(parent), m_preview(preview)
{
    m_preview->setParent(this);
    setFixedHeight(tileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_preview->toolTip().toHtmlEscaped());
    setAccessibleName(m_preview->accessibleName().value_or(QStringLiteral("Evidence")));
    setAccessibleDescription(m_preview->accessibleDescription().value_or(QString()));
    connect(m_preview, &EvidencePreview::playbackChanged, this, &EvidencePreviewView::followPlayer);
    loadImage();
}

void EvidencePreviewView::loadImage()
{
    const quint64 generation = ++m_loadGeneration;
    if (!m_preview->imageURL()) {
        m_image = QImage();
        update();
        return;
    }
    const QString path = *m_preview->imageURL();
    QPointer<EvidencePreviewView> self(this);
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [self, watcher, generation] {
        watcher->deleteLater();
        // A newer load, or a tile gone meanwhile, drops the result.
        if (!self || generation != self->m_loadGeneration)
            return;
        self->m_image = watcher->result();
        self->update();
        emit self->imageLoaded();
    });
    watcher->setFuture(QtConcurrent::run([path] { return QImage(path); }));
}

void EvidencePreviewView::followPlayer()
{
    MediaBackend *player = m_preview->player();
    if (player && !m_playerConnected) {
        m_playerConnected = true;
        connect(player, &MediaBackend::frame, this, [this](const QImage &image) {
            m_frame = image;
            update();
        });
    }
    setToolTip(m_preview->toolTip().toHtmlEscaped());
    update();
}

void EvidencePreviewView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_preview->handleTap();
}

void EvidencePreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    painter.setClipPath(shape);
    painter.fillRect(box, QColor(0, 0, 0, int(0.35 * 255)));

    if (m_preview->player()) {
        painter.fillRect(box, Qt::black);
        if (!m_frame.isNull()) {
            const QSizeF fitted = QSizeF(m_frame.size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.center().x() - fitted.width() / 2,
                                box.center().y() - fitted.height() / 2, fitted.width(),
                                fitted.height());
            painter.drawImage(target, m_frame);
        }
    } else {
        if (!m_image.isNull()) {
            const QSizeF filled =
                QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(box.center().x() - filled.width() / 2,
                                box.center().y() - filled.height() / 2, filled.width(),
                                filled.height());
            painter.drawImage(target, m_image);
        } else {
            QLinearGradient gradient(box.topLeft(), box.bottomLeft());
            gradient.setColorAt(0, QColor(255, 255, 255, int(0.06 * 255)));
            gradient.setColorAt(1, QColor(255, 255, 255, int(0.02 * 255)));
            painter.fillRect(box, gradient);
            NotchSymbols::draw(painter, QStringLiteral("film"),
                               QRectF(box.center() - QPointF(11, 11), QSizeF(22, 22)),
                               QColor(255, 255, 255, int(0.25 * 255)));
        }
        if (const std::optional<QString> symbol = m_preview->symbol()) {
            const bool warning = m_preview->analysisWarning().has_value();
            const QRectF symbolBox(box.center() - QPointF(19, 19), QSizeF(38, 38));
            // A soft shadow keeps the symbol readable on any picture.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, int((warning ? 0.45 : 0.40) * 255 * 0.5)));
            painter.drawEllipse(symbolBox.adjusted(-3, -3, 3, 3));
            NotchSymbols::draw(painter, *symbol, symbolBox,
                               warning ? QColor(0xFF, 0xCC, 0x00)
                                       : QColor(255, 255, 255, int(0.85 * 255)));
        }
    }
    painter.setClipping(false);
    painter.setPen(QPen(QColor(255, 255, 255, int(0.10 * 255)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
}

} // namespace tollix
