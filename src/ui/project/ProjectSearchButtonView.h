#pragma once

#include <QAbstractButton>

namespace tollix {

// The header bar's search button: a magnifying glass, "Search" and its
// keys on a pale rounded plate, ringed while it has the keyboard.
class ProjectSearchButtonView final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ProjectSearchButtonView(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QString keysText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tollix
