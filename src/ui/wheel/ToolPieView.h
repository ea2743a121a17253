#pragma once

#include "ui/wheel/PickerTap.h"

#include <QList>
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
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
