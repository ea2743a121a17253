#pragma once

#include "ui/markup/StrokeLayer.h"

#include <QLineEdit>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

namespace tollix {

class DrawingOverlay;

// The one-line field a note is typed in. Return places the note, Escape
// drops it.
class NoteField : public QLineEdit
{
    Q_OBJECT

public:
    explicit NoteField(QWidget *parent);

    std::function<void()> onCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The drawing overlay's window over one screen: paints every stroke that
// falls on it and hands pointer input to its owner. Without a compositor it
// shows only where strokes (and an open note field) are.
class DrawPanel : public QWidget
{
    Q_OBJECT

public:
    struct Pointer
    {
        // Root coordinates.
        std::function<void(const QPointF &)> pressed;
        std::function<void(const QPointF &)> dragged;
        std::function<void(const QPointF &)> released;
    };

    // rootGeometry is the screen's area in root coordinates.
    DrawPanel(const DrawingOverlay &overlay, const QRect &rootGeometry, bool compositing,
              Pointer pointer);

    const QRect &rootGeometry() const { return m_rootGeometry; }
    bool isCompositing() const { return m_compositing; }

    // Repaints the part of area (root coordinates) on this screen.
    void redrawRoot(const QRectF &area);
    void redrawAll();
    // Clicks pass through everywhere but an open note field.
    void setPassive(bool passive);

    // Places the open note, if any, then opens a field at point.
    void openNoteField(const QPointF &rootPoint);
    // The open note's text and anchor; the field closes.
    struct Note
    {
        QString text;
        QPointF anchor;
    };
    std::optional<Note> takeNote();
    bool hasNoteField() const { return m_noteField != nullptr; }
    NoteField *noteField() const { return m_noteField; }
    // Called with the note when Return is pressed in the field.
    std::function<void(const Note &)> onNoteCommitted;

    // The area the window shows without a compositor (window coordinates).
    QRegion visibleRegion() const { return m_shownRegion; }
    // Recomputes that area now.
    void refreshShape();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scheduleShape();
    void applyInputRegion();
    quint64 shapeSignature() const;

    const DrawingOverlay &m_overlay;
    QRect m_rootGeometry;
    bool m_compositing;
    bool m_passive = false;
    Pointer m_pointer;
    QPointer<NoteField> m_noteField;
    QPointF m_noteAnchor;
    bool m_shapePending = false;
    std::optional<quint64> m_shapeSignature;
    // What changed since the shape was last made (window coordinates); the
    // whole window before the first time.
    QRect m_shapeDirty;
    QRegion m_strokeRegion;
    QRegion m_shownRegion;
    StrokeLayer m_layer;
};

} // namespace tollix
