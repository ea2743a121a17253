#pragma once

#include "model/WheelTool.h"

#include <QObject>
#include <QPointF>

#include <optional>

namespace tollix {

// The direction of the pie's needle. Small turns are dropped, so moving
// the pointer a little does not redraw the dial.
class ToolPieNeedle final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Degrees clockwise from straight up.
    double degrees() const { return m_degrees; }
    // The pointer is in the dead zone around the centre: drawn dimmed.
    bool paused() const { return m_paused; }

    // Takes angle when it differs by a quarter degree or more (no wrapping
    // at 360), and paused.
    void update(double angle, bool paused);
    void reset();

signals:
    void degreesChanged();
    void pausedChanged();

private:
    double m_degrees = 0;
    bool m_paused = true;
};

// The pointer as the open pie sees it: the tool it aims at, the colour
// segment and centre disc under it, and the needle. Fed by the pie's own
// hover and by the picker's pointer polling, also outside the pie.
class ToolPiePointer final : public QObject
{
    Q_OBJECT

public:
    explicit ToolPiePointer(QObject *parent = nullptr);

    std::optional<int> aimedIndex() const { return m_aimedIndex; }
    std::optional<int> hoveredColorIndex() const { return m_hoveredColorIndex; }
    bool hoveringDisc() const { return m_hoveringDisc; }
    ToolPieNeedle &needle() { return m_needle; }
    const ToolPieNeedle &needle() const { return m_needle; }

    // A pointer at location in a pie centred on center that offers count
    // tools.
    void update(int count, QPointF location, QPointF center);
    void reset();

signals:
    void aimedIndexChanged();
    void hoveredColorIndexChanged();
    void hoveringDiscChanged();

private:
    std::optional<int> m_aimedIndex;
    std::optional<int> m_hoveredColorIndex;
    bool m_hoveringDisc = false;
    ToolPieNeedle m_needle;
};

} // namespace tollix
