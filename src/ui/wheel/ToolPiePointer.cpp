#include "ui/wheel/ToolPiePointer.h"

#include "ui/wheel/ToolWheelGeometry.h"

#include <cmath>
#include <numbers>

namespace tollix {

void ToolPieNeedle::update(double angle, bool paused)
{
    if (std::abs(m_degrees - angle) >= 0.25 && m_degrees != angle) {
        m_degrees = angle;
        emit degreesChanged();
    }
    if (m_paused != paused) {
        m_paused = paused;
        emit pausedChanged();
    }
}

void ToolPieNeedle::reset()
{
    if (m_degrees != 0) {
        m_degrees = 0;
        emit degreesChanged();
    }
    if (!m_paused) {
        m_paused = true;
        emit pausedChanged();
    }
}

ToolPiePointer::ToolPiePointer(QObject *parent) : QObject(parent) {}

void ToolPiePointer::update(int count, QPointF location, QPointF center)
{
    namespace geometry = ToolWheelGeometry;
    const double dx = location.x() - center.x();
    const double dy = location.y() - center.y();
    const double r = std::hypot(dx, dy);

    const std::optional<int> aimed =
        r <= geometry::pieRingRadius ? std::nullopt : geometry::pieToolIndex(count, dx, dy);
    if (aimed != m_aimedIndex) {
        m_aimedIndex = aimed;
        emit aimedIndexChanged();
    }
    const std::optional<int> colour = geometry::pieColorIndex(dx, dy);
    if (colour != m_hoveredColorIndex) {
        m_hoveredColorIndex = colour;
        emit hoveredColorIndexChanged();
    }
    const bool disc = r <= geometry::pieDiscRadius;
    if (disc != m_hoveringDisc) {
        m_hoveringDisc = disc;
        emit hoveringDiscChanged();
    }
    const double degrees = std::fmod(geometry::direction(dx, dy) * 180 / std::numbers::pi, 360.0);
    m_needle.update(degrees, r <= geometry::pieRingRadius);
}

void ToolPiePointer::reset()
{
    if (m_aimedIndex) {
        m_aimedIndex.reset();
        emit aimedIndexChanged();
    }
    if (m_hoveredColorIndex) {
        m_hoveredColorIndex.reset();
        emit hoveredColorIndexChanged();
    }
    if (m_hoveringDisc) {
        m_hoveringDisc = false;
        emit hoveringDiscChanged();
    }
    m_needle.reset();
}

} // namespace tollix
