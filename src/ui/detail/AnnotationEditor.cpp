#include "ui/detail/AnnotationEditor.h"

#include <cmath>

namespace tollix {

namespace {

// A freehand point this close (summed x and y distance) to the last one
// adds nothing.
constexpr double strokeStep = 0.002;
// A shape drag no longer than this on both axes is a click.
constexpr double shapeMinimum = 0.004;

// Spaces and tabs only: a note of line breaks alone still counts.
QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool isStroke(ShapeKind kind)
{
    return kind == ShapeKind::freehand || kind == ShapeKind::marker;
}

} // namespace

AnnotationEditor::AnnotationEditor(const std::optional<Annotation> &existing, double time,
                                   QObject *parent)
    : QObject(parent), m_time(existing ? existing->time : time)
{
    if (existing) {
        m_annotationID = existing->id;
        m_shapes = existing->shapes;
        m_note = existing->note;
    }
}

template<class T> static bool store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void AnnotationEditor::setTool(ShapeKind value)
{
    if (store(m_tool, value))
        emit changed();
}

void AnnotationEditor::setColorHex(const QString &value)
{
    if (store(m_colorHex, value))
        emit changed();
}

void AnnotationEditor::setLineWidth(double value)
{
    if (store(m_lineWidth, value))
        emit changed();
}

void AnnotationEditor::setNote(const QString &value)
{
    if (store(m_note, value))
        emit changed();
}

void AnnotationEditor::setPendingTextPoint(const std::optional<NPoint> &value)
{
    if (store(m_pendingTextPoint, value))
        emit changed();
}

void AnnotationEditor::setPendingText(const QString &value)
{
    if (store(m_pendingText, value))
        emit changed();
}

void AnnotationEditor::setShapes(const QList<AnnotationShape> &value)
{
    if (store(m_shapes, value))
        emit changed();
}

void AnnotationEditor::setInProgress(const std::optional<AnnotationShape> &value)
{
    if (store(m_inProgress, value))
        emit changed();
}

bool AnnotationEditor::hasContent() const
{
    return !m_shapes.isEmpty() || !trimmedSpacesAndTabs(m_note).isEmpty() ||
           !trimmedSpacesAndTabs(m_pendingText).isEmpty();
}

void AnnotationEditor::undo()
{
    if (m_inProgress) {
        setInProgress(std::nullopt);
        return;
    }
    if (m_shapes.isEmpty())
        return;
    auto shapes = m_shapes;
    shapes.removeLast();
    setShapes(shapes);
}

void AnnotationEditor::clear()
{
    setShapes({});
    setInProgress(std::nullopt);
    setPendingTextPoint(std::nullopt);
}

AnnotationShape AnnotationEditor::newShape(const QList<NPoint> &points) const
{
    AnnotationShape shape;
    shape.id = QUuid::createUuid();
    shape.kind = m_tool;
    shape.points = points;
    shape.colorHex = m_colorHex;
    shape.lineWidth = m_lineWidth;
    return shape;
}

void AnnotationEditor::drag(const NPoint &start, const NPoint &current)
{
    if (m_tool == ShapeKind::text)
        return;
    if (!isStroke(m_tool)) {
        setInProgress(newShape({start, current}));
        return;
    }
    if (m_inProgress && m_inProgress->kind == m_tool) {
        if (!m_inProgress->points.isEmpty()) {
            const NPoint &last = m_inProgress->points.last();
            if (std::abs(last.x - current.x) + std::abs(last.y - current.y) < strokeStep)
                return;
        }
        auto stroke = *m_inProgress;
        stroke.points.append(current);
        setInProgress(stroke);
        return;
    }
    setInProgress(newShape({start, current}));
}

void AnnotationEditor::endDrag(const NPoint &start, const NPoint &end)
{
    if (m_tool == ShapeKind::text) {
        commitPendingText();
        setPendingTextPoint(start);
        setPendingText({});
        return;
    }
    if (isStroke(m_tool)) {
        if (m_inProgress && m_inProgress->points.size() >= 2)
            setShapes(m_shapes + QList{*m_inProgress});
    } else if (std::abs(end.x - start.x) > shapeMinimum ||
               std::abs(end.y - start.y) > shapeMinimum) {
        setShapes(m_shapes + QList{newShape({start, end})});
    }
    setInProgress(std::nullopt);
}

void AnnotationEditor::commitPendingText()
{
    if (!m_pendingTextPoint)
        return;
    const QString text = m_pendingText.trimmed();
    if (!text.isEmpty()) {
        auto label = newShape({*m_pendingTextPoint});
        label.kind = ShapeKind::text;
        label.text = text;
        setShapes(m_shapes + QList{label});
    }
    setPendingTextPoint(std::nullopt);
    setPendingText({});
}

Annotation AnnotationEditor::makeAnnotation(const QDateTime &now)
{
    commitPendingText();
    Annotation annotation;
    annotation.id = m_annotationID.value_or(QUuid::createUuid());
    annotation.time = m_time;
    annotation.note = m_note.trimmed();
    annotation.shapes = m_shapes;
    annotation.createdAt = now;
    return annotation;
}

} // namespace tollix
