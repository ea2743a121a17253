#include "ui/detail/VideoPane.h"

#include "ui/detail/AnnotationCanvas.h"
#include "ui/detail/AnnotationEditor.h"
#include "ui/detail/PlayerController.h"
#include "ui/detail/SystemColors.h"
#include "ui/detail/VideoPaneRules.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tollix {

VideoPane::VideoPane(PlayerController &player, QWidget *parent) : QWidget(parent), m_player(player)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(160, 90);
    connect(&m_player, &PlayerController::frameChanged, this, qOverload<>(&QWidget::update));
    connect(&m_player, &PlayerController::currentTimeChanged, this, qOverload<>(&QWidget::update));
    connect(&m_player, &PlayerController::videoSizeChanged, this, [this] {
        placeCanvas();
        update();
    });
}

QSize VideoPane::sizeHint() const
{
    return {560, 315};
}

void VideoPane::setBug(const BugCapture &bug)
{
    m_bug = bug;
    placeCanvas();
    update();
}

void VideoPane::setEvents(const QList<InputEvent> &events)
{
    // The ripple search needs the events in time order.
    m_events = events;
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const InputEvent &a, const InputEvent &b) { return a.time < b.time; });
    update();
}

void VideoPane::setPoster(const QImage &image)
{
    m_poster = image;
    update();
}

void VideoPane::setEditor(AnnotationEditor *editor)
{
    if (m_editor == editor)
        return;
    // Closing may come from an event the canvas is still handling.
    if (m_canvas) {
        m_canvas->hide();
        m_canvas->deleteLater();
        m_canvas = nullptr;
    }
    m_editor = editor;
    if (editor) {
        m_canvas = new AnnotationCanvas(*editor, this);
        placeCanvas();
        m_canvas->show();
    }
    update();
}

QRectF VideoPane::videoRect() const
{
    return VideoPaneRules::fittedRect(
        size(), VideoPaneRules::aspectRatio(m_player.videoSize(), m_bug.clip));
}

void VideoPane::placeCanvas()
{
    if (m_canvas)
        m_canvas->setGeometry(videoRect().toRect());
}

void VideoPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCanvas();
}

void VideoPane::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_doubleClick)
        m_doubleClick();
}

void VideoPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QRectF picture = videoRect();
    const QImage &frame = m_player.frame().isNull() ? m_poster : m_player.frame();
    if (!frame.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(picture, frame);
    }
    if (m_editor)
        return;

    painter.setClipRect(picture);
    painter.translate(picture.topLeft());
    const double t = m_player.currentTime();
    for (const auto &visible : VideoPaneRules::visibleAnnotations(m_bug.annotations, t)) {
        painter.setOpacity(visible.opacity);
        VideoPaneRules::paintShapes(painter, m_bug.annotations[visible.index].shapes,
                                    picture.size());
    }
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &marker : VideoPaneRules::clickMarkers(m_events, t, picture.size())) {
        QColor yellow = SystemColors::yellow();
        yellow.setAlphaF(float(marker.alpha));
        painter.setPen(QPen(yellow, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(marker.center, marker.radius, marker.radius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(yellow);
        painter.drawEllipse(marker.center, 4.0, 4.0);
    }
}

} // namespace tollix
