#pragma once

#include "model/FixTarget.h"

#include <QList>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tollix {

// The drop-down list of fix targets: a "Remote" section (Amp's orbs) before
// a "Local" section (local agents and the shell command), the current one
// checked. A click picks and then closes; Esc only closes. The owner
// records the pick and makes a new menu.
class QuickFixTargetMenu final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 178;
    static constexpr int rowHeight = 27;

    struct Entry
    {
        enum class Kind { header, row, message };
        Kind kind;
        QString text;
        std::optional<FixTarget> target;

        bool operator==(const Entry &) const = default;
    };
    // scanFailure: why the scan for local agents failed, said in place of
    // "none found".
    static QList<Entry> entries(const QList<FixTarget> &targets,
                                const std::optional<QString> &scanFailure = std::nullopt);

    QuickFixTargetMenu(QList<FixTarget> targets, std::optional<FixTarget> selected,
                       std::function<void(const FixTarget &)> onPick, std::function<void()> onClose,
                       QWidget *parent = nullptr,
                       std::optional<QString> scanFailure = std::nullopt);

    QSize sizeHint() const override;
    const std::optional<FixTarget> &hovered() const { return m_hovered; }
    // The row's rectangle, in the menu's coordinates.
    QRect rowRect(const FixTarget &target) const;
    // The card as it is drawn, within the menu's transparent margins.
    QPainterPath outline() const;
    // A floating window of flags under parent that carries the menu, with
    // room for nothing but the card (and its shadow).
    QWidget *putInWindow(QWidget *parent, Qt::WindowFlags flags);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Laid
    {
        Entry entry;
        QRect rect;
    };
    QList<Laid> layoutEntries() const;
    std::optional<FixTarget> targetAt(const QPoint &point) const;

    QList<FixTarget> m_targets;
    std::optional<QString> m_scanFailure;
    std::optional<FixTarget> m_selected;
    std::function<void(const FixTarget &)> m_onPick;
    std::function<void()> m_onClose;
    std::optional<FixTarget> m_hovered;
};

// The kit symbol that marks a target in menus and badges.
QString fixTargetSymbol(const FixTarget &target);

// The 16 x 14 mark of a target laid over fix icons: its symbol with an
// outline in the contrasting colour.
void paintFixTargetBadge(QPainter &painter, const QPointF &topLeft, const FixTarget &target,
                         bool selected);

} // namespace tollix
