#pragma once

#include "model/BugCapture.h"
#include "model/InputEvent.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tollix {

class AnnotationCanvas;
class AnnotationEditor;
class PlayerController;

// The picture of the bug detail: the clip's frame fitted to its aspect
// ratio on black, with the saved drawings fading in and out around their
// moments and ripples where the user clicked. While a drawing is open the
// decorations give way to the drawing canvas.
class VideoPane : public QWidget
{
    Q_OBJECT

public:
    VideoPane(PlayerController &player, QWidget *parent = nullptr);

    void setBug(const BugCapture &bug);
    void setEvents(const QList<InputEvent> &events);
    // The open drawing, or none.
    void setEditor(AnnotationEditor *editor);
    // Shown until the player has a picture of its own.
    void setPoster(const QImage &image);
    void setDoubleClickAction(std::function<void()> action) { m_doubleClick = std::move(action); }

    // Where the picture lies in the pane.
    QRectF videoRect() const;
    AnnotationCanvas *canvas() const { return m_canvas; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void placeCanvas();

    PlayerController &m_player;
    BugCapture m_bug;
    QList<InputEvent> m_events;
    QPointer<AnnotationEditor> m_editor;
    AnnotationCanvas *m_canvas = nullptr;
    QImage m_poster;
    std::function<void()> m_doubleClick;
};

} // namespace tollix
