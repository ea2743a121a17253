#pragma once

#include <QList>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <functional>

namespace tollix {

// A small drop-down of the saved-capture panel (the replay length): one
// row per option, the current one checked. Choosing a row reports its
// index and asks to close; Esc only asks to close. The window keeps
// transparent margins for its shadow.
class SavedMenuPopup final : public QWidget
{
    Q_OBJECT

public:
    SavedMenuPopup(QList<QString> labels, int selected, double width,
                   std::function<void(int)> onPick, std::function<void()> onClose,
                   QWidget *parent = nullptr);

    const QList<QString> &labels() const { return m_labels; }
    int hoveredRow() const { return m_hovered; }
    QRectF rowRect(int index) const;
    QSize sizeHint() const override;
    void pick(int index);
    // The card as it is drawn (window coordinates).
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF cardRect() const;

    QList<QString> m_labels;
    int m_selected;
    double m_width;
    int m_hovered = -1;
    std::function<void(int)> m_onPick;
    std::function<void()> m_onClose;
};

} // namespace tollix
