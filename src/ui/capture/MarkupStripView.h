#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tollix {

class MarkupController;

// The markup strip's window: one row of tool tiles, sketch colours and
// action tiles on a light card. Every control acts on the model at once;
// the view keeps only the item under the pointer.
class MarkupStripView : public QWidget
{
    Q_OBJECT

public:
    explicit MarkupStripView(MarkupController &markup, QWidget *parent = nullptr);

    // Runs after a tool tile was picked.
    std::function<void()> onPickTool;
    // Keys typed while the strip has the keyboard; true when used.
    std::function<bool(int key, const QString &text)> onKey;

    const std::optional<QString> &hovered() const { return m_hovered; }
    // What a click on the item does.
    void activate(const QString &id);
    // The card as it is drawn (window coordinates).
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHovered(const std::optional<QString> &id);

    QPointer<MarkupController> m_markup;
    std::optional<QString> m_hovered;
};

} // namespace tollix
