#pragma once

#include "model/Annotation.h"
#include "model/AnnotationShape.h"
#include "model/NPoint.h"
#include "model/ShapeKind.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// One drawing on a paused frame: the finished shapes, the shape under the
// pointer, the label being typed, the tool, colour and width of the next
// shape and the note for the moment. Knows nothing of views, the player or
// storage. Points are fractions (0 to 1) of the frame. Main thread only.
class AnnotationEditor : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *defaultColorHex = "FF3B30";
    static constexpr double defaultLineWidth = 5;

    // A new drawing at time, or the existing annotation reopened (its id,
    // moment, shapes and note).
    AnnotationEditor(const std::optional<Annotation> &existing, double time,
                     QObject *parent = nullptr);

    const std::optional<QUuid> &annotationID() const { return m_annotationID; }
    double time() const { return m_time; }
    ShapeKind tool() const { return m_tool; }
    const QString &colorHex() const { return m_colorHex; }
    double lineWidth() const { return m_lineWidth; }
    const QList<AnnotationShape> &shapes() const { return m_shapes; }
    const QString &note() const { return m_note; }
    const std::optional<AnnotationShape> &inProgress() const { return m_inProgress; }
    const std::optional<NPoint> &pendingTextPoint() const { return m_pendingTextPoint; }
    const QString &pendingText() const { return m_pendingText; }

    void setTool(ShapeKind value);
    void setColorHex(const QString &value);
    void setLineWidth(double value);
    void setNote(const QString &value);
    void setPendingTextPoint(const std::optional<NPoint> &value);
    void setPendingText(const QString &value);

    // Something worth saving: a shape, or a note or label that is more than
    // spaces and tabs.
    bool hasContent() const;
    // Drops the shape being drawn, else the last finished one.
    void undo();
    // Every shape goes and an open label closes; the note and the label's
    // text stay.
    void clear();
    // One position of a pointer drag from start.
    void drag(const NPoint &start, const NPoint &current);
    // The drag from start ended at end.
    void endDrag(const NPoint &start, const NPoint &end);
    // Places the label being typed, unless it is blank, and closes it.
    void commitPendingText();
    // The drawing as an annotation, stamped now.
    Annotation makeAnnotation(const QDateTime &now = QDateTime::currentDateTimeUtc());

signals:
    // Any field changed.
    void changed();

private:
    AnnotationShape newShape(const QList<NPoint> &points) const;
    void setShapes(const QList<AnnotationShape> &value);
    void setInProgress(const std::optional<AnnotationShape> &value);

    std::optional<QUuid> m_annotationID;
    double m_time = 0;
    ShapeKind m_tool = ShapeKind::rectangle;
    QString m_colorHex = QString::fromLatin1(defaultColorHex);
    double m_lineWidth = defaultLineWidth;
    QList<AnnotationShape> m_shapes;
    QString m_note;
    std::optional<AnnotationShape> m_inProgress;
    std::optional<NPoint> m_pendingTextPoint;
    QString m_pendingText;
};

} // namespace tollix
