#pragma once

#include <QWidget>

class QTimer;

namespace tollix {

// A small indeterminate progress spinner; it turns only while shown.
class BusyIndicator final : public QWidget
{
public:
    explicit BusyIndicator(int size = 14, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    int m_step = 0;
};

} // namespace tollix
