#include "ui/settings/SettingSlider.h"

#include <cmath>

namespace tollix {

SettingSlider::SettingSlider(double low, double high, double step, double value, QWidget *parent)
    : QSlider(Qt::Horizontal, parent), m_low(low), m_step(step)
{
    setFixedWidth(160);
    setRange(0, int(std::lround((high - low) / step)));
    setSingleStep(1);
    setPageStep(1);
    setValue(value);
    connect(this, &QSlider::valueChanged, this, [this] { emit valueMoved(this->value()); });
}

double SettingSlider::value() const
{
    return m_low + QSlider::value() * m_step;
}

void SettingSlider::setValue(double value)
{
    const QSignalBlocker quiet(this);
    QSlider::setValue(int(std::lround((value - m_low) / m_step)));
}

} // namespace tollix
