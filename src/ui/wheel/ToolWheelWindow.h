#pragma once

#include <QWidget>

#include <functional>

namespace tollix {

// The picker's floating window: frameless, above other windows, clear
// where its view draws nothing, and able to take the keyboard (unlike the
// application's other panels), so digit keys reach it.
class ToolWheelWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit ToolWheelWindow(QWidget *content);

    // Whether the key was taken; others go on.
    std::function<bool(int key)> onKey;

    // Shows the window at origin (root coordinates) and gives it the
    // keyboard.
    void present(QPoint origin);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tollix
