#pragma once

#include "model/NPoint.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace tollix {

class AnnotationEditor;

// The drawing surface laid over the paused frame while a drawing is open:
// shows the editor's shapes, turns pointer drags into points of the frame
// for the editor, and holds the text tool's label field.
class AnnotationCanvas : public QWidget
{
    Q_OBJECT

public:
    AnnotationCanvas(AnnotationEditor &editor, QWidget *parent = nullptr);

    // A point of the canvas as a fraction of it, clamped to its edges.
    static NPoint normalised(const QPointF &point, const QSizeF &size);
    // Where the label field's top left goes for an anchor, kept inside.
    static QPointF labelFieldPosition(const NPoint &anchor, const QSizeF &size);

    QLineEdit *labelField() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncLabelField();

    AnnotationEditor &m_editor;
    std::optional<NPoint> m_dragStart;
    std::optional<NPoint> m_pressPoint;
    QLineEdit *m_label;
};

} // namespace tollix
