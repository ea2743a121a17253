#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;

namespace tollix {

// The kit's scroll bar for its own surfaces: a thin rounded thumb over the
// right edge of the content, in the surface's ink, shown only while there
// is something to scroll. It stands in for the area's own vertical bar,
// which stays hidden but still holds the range and the position, so wheel,
// keys and ensureVisible keep working. Dragging the thumb scrolls; a press
// beside it pages towards the press.
class OverlayScrollBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int thickness = 6;
    static constexpr int hoverThickness = 8;
    static constexpr int margin = 2;

    // Puts a bar on area, drawn in ink; the area owns it.
    static OverlayScrollBar *attach(QAbstractScrollArea *area, const QColor &ink);

    // The thumb's rectangle in the bar's coordinates; empty when nothing
    // scrolls.
    QRectF thumbRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    OverlayScrollBar(QAbstractScrollArea *area, const QColor &ink);
    QScrollBar *bar() const;
    void place();
    void sync();

    QPointer<QAbstractScrollArea> m_area;
    QColor m_ink;
    bool m_hovered = false;
    // Where in the thumb a drag took hold, from its top; negative when none.
    double m_grip = -1;
};

} // namespace tollix
