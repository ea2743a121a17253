#pragma once

#include <QAbstractButton>

namespace tollix {

// An on/off switch at the end of a settings row: a capsule with a knob,
// accent-filled when on, dimmed when disabled. Space and clicks flip it.
class SettingSwitch final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SettingSwitch(bool on, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // Shows a state that changed elsewhere, without telling anyone.
    void showState(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tollix
