#pragma once

#include "ui/wheel/PickerTap.h"

#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tollix {

class ToolPiePointer;

// The tool pie: pills around a dial with the sketch palette's colour ring
// and a needle that turns towards the pointer. Paints the pointer state it
// shares with the picker and hands every click to onTap; the rules live in
// ToolPie.
class ToolPieView final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QList<WheelTool> tools;
        WheelTool selectedTool = WheelTool::pen;
        QString selectedColorHex;
    };

    ToolPieView(const Options &options, ToolPiePointer &pointer, QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    void setSelectedColorHex(const QString &hex);

    // The click's outcome; the picker decides what it does.
    std::function<void(const PickerTap &)> onTap;

    // Skips the opening growth and the needle's fade (for still pictures).
    void finishAnimations();

    QSize sizeHint() const override;
    // What the pie draws: its pills, the dial with its needle and the tips
    // shown, at the scale of the opening growth (view coordinates).
    QPainterPath outline() const;

signals:
    // The outline changed: a tip came or went, the needle turned, the pie
    // grew.
    void outlineChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A line of text on a dark card, centred on anchor's x with its top at
    // anchor's y (or centred on anchor).
    struct Tip
    {
        QString text;
        QPointF anchor;
        bool anchorIsTop = false;
    };
    // The tips the pointer calls for now, bottom first.
    QList<Tip> tips() const;
    void paintPill(QPainter &painter, int index);
    void paintDial(QPainter &painter);
    void paintNeedle(QPainter &painter);
    void fadeNeedle();

    Options m_options;
    ToolPiePointer &m_pointer;
    double m_scale = 0.94;
    double m_needleOpacity = 0.42;
    QPointer<QVariantAnimation> m_opening;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace tollix
