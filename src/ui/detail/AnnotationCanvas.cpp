#include "ui/detail/AnnotationCanvas.h"

#include "ui/detail/AnnotationEditor.h"
#include "ui/detail/VideoPaneRules.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tollix {

namespace {

constexpr int labelFieldWidth = 200;

} // namespace

AnnotationCanvas::AnnotationCanvas(AnnotationEditor &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_label(new QLineEdit(this))
{
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_NoSystemBackground);
    m_label->setPlaceholderText(QStringLiteral("Label"));
    m_label->setFixedWidth(labelFieldWidth);
    m_label->hide();
    m_label->installEventFilter(this);
    connect(m_label, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_editor.setPendingText(text); });
    connect(m_label, &QLineEdit::returnPressed, this, [this] { m_editor.commitPendingText(); });
    connect(&m_editor, &AnnotationEditor::changed, this, [this] {
        syncLabelField();
        update();
    });
}

NPoint AnnotationCanvas::normalised(const QPointF &point, const QSizeF &size)
{
    return {std::clamp(point.x() / std::max(size.width(), 1.0), 0.0, 1.0),
            std::clamp(point.y() / std::max(size.height(), 1.0), 0.0, 1.0)};
}

QPointF AnnotationCanvas::labelFieldPosition(const NPoint &anchor, const QSizeF &size)
{
    return {std::min(size.width() - 210, size.width() * anchor.x),
            std::min(size.height() - 30, size.height() * anchor.y)};
}

void AnnotationCanvas::syncLabelField()
{
    const auto &point = m_editor.pendingTextPoint();
    if (!point) {
        m_label->hide();
        return;
    }
    if (m_label->text() != m_editor.pendingText())
        m_label->setText(m_editor.pendingText());
    m_label->move(labelFieldPosition(*point, size()).toPoint());
    if (!m_label->isVisible()) {
        m_label->show();
        m_label->setFocus();
    }
}

void AnnotationCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    auto shapes = m_editor.shapes();
    if (m_editor.inProgress())
        shapes.append(*m_editor.inProgress());
    VideoPaneRules::paintShapes(painter, shapes, size());
}

void AnnotationCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPoint = normalised(event->position(), size());
    m_dragStart = m_pressPoint;
    m_editor.drag(*m_dragStart, *m_pressPoint);
}

void AnnotationCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragStart)
        return;
    m_editor.drag(*m_dragStart, normalised(event->position(), size()));
}

void AnnotationCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragStart)
        return;
    const NPoint start = *m_dragStart;
    m_dragStart.reset();
    m_pressPoint.reset();
    m_editor.endDrag(start, normalised(event->position(), size()));
}

void AnnotationCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncLabelField();
}

bool AnnotationCanvas::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in the label field abandons the label; its text stays until
    // the next one starts.
    if (watched == m_label && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_editor.setPendingTextPoint(std::nullopt);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tollix
