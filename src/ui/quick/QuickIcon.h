#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace tollix {

// The application's own small line glyphs, drawn on a 20-unit grid.
enum class QuickIcon {
    mic,
    clock,
    issue,
    spark,
    enter,
    markup,
    chevronDown,
    send,
    check,
    mute,
    marker,
    rectangle,
    circleOutline,
    textT
};

// The glyph's path placed in rect: one unit is min(width, height) / 20,
// anchored at the top left corner.
QPainterPath quickIconPath(QuickIcon icon, const QRectF &rect);

// Strokes the glyph (never fills it) with round caps and joins; the line
// width does not scale with the size.
void paintQuickIcon(QPainter &painter, QuickIcon icon, const QRectF &rect, qreal lineWidth,
                    const QColor &color);

// One glyph, size x size, in a colour of its own; hidden from accessibility.
class QuickIconView final : public QWidget
{
public:
    QuickIconView(QuickIcon icon, qreal size, qreal lineWidth, QWidget *parent = nullptr);

    void setIcon(QuickIcon icon);
    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QuickIcon m_icon;
    qreal m_size;
    qreal m_lineWidth;
    QColor m_color = Qt::black;
};

} // namespace tollix
