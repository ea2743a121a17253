#pragma once

#include <QSlider>

namespace tollix {

// A slider 160 wide over a range of fractional values taken in fixed steps;
// it can give no value outside the range or between two steps.
class SettingSlider final : public QSlider
{
    Q_OBJECT

public:
    SettingSlider(double low, double high, double step, double value, QWidget *parent = nullptr);

    double value() const;
    // The nearest step inside the range.
    void setValue(double value);

signals:
    void valueMoved(double value);

private:
    double m_low;
    double m_step;
};

} // namespace tollix
