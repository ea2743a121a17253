#pragma once

#include "model/SketchPalette.h"
#include "model/ToolWheelStyle.h"
#include "ui/wheel/PickerTap.h"
#include "ui/wheel/ToolWheelGeometry.h"

#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace tollix {

// The classic and modern tool wheels: a ring of tools, a ring of colours
// ending in the custom-colour swatch, and a centre disc in the selected
// colour. Highlights what the pointer is over and hands every click to
// onTap; the rules live in ToolWheel and ToolWheelGeometry.
class ToolWheelView final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        ToolWheelStyle style = ToolWheelStyle::classic;
        QList<WheelTool> tools;
        QList<NamedColor> colors;
        WheelTool selectedTool = WheelTool::pen;
        QString selectedColorHex;
    };

    explicit ToolWheelView(const Options &options, QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    void setSelectedColorHex(const QString &hex);
    const std::optional<ToolWheelGeometry::Hit> &hoveredHit() const { return m_hoveredHit; }
    // The target under a pointer at point, or none when it left (point empty).
    void hover(std::optional<QPointF> point);

    std::function<void(const PickerTap &)> onTap;

    // Colour segment index (the last is the custom-colour swatch): its name
    // for assistive technology, and the rect it covers (view coordinates).
    QString colorSegmentName(int index) const;
    QRectF colorSegmentBounds(int index) const;
    // How far segment index is into its hovered look, 0 to 1; it eases in
    // and out as the pointer comes and goes while the wheel is shown.
    double colorHover(int index) const;

    QSize sizeHint() const override;
    // What the wheel draws: its sectors, colour ring and disc, or its pills
    // and dial (view coordinates).
    QPainterPath outline() const;

signals:
    // The outline changed with the highlighted sector.
    void outlineChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool isHighlighted(WheelTool tool) const;
    void paintClassic(QPainter &painter);
    void paintModern(QPainter &painter);
    void paintColorRing(QPainter &painter);
    void easeColorHover(int index, double target);

    Options m_options;
    std::optional<ToolWheelGeometry::Hit> m_hoveredHit;
    // Per colour segment: how far into its hovered look, and the easing
    // that moves it there.
    QList<double> m_colorHover;
    QList<QPointer<QVariantAnimation>> m_colorHoverEasing;
};

} // namespace tollix
