#pragma once

#include <QAbstractButton>

namespace tollix {

// An on/off switch: a capsule with a round knob, dark when on.
class SettingsSwitch final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SettingsSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tollix
