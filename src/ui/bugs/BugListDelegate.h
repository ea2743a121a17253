#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace tollix {

class BugListModel;
struct BugRowContent;

// Paints one capture of the bug list: thumbnail, status, number, summary
// and details, without a widget per row, so a library of thousands of
// captures scrolls as fast as a dozen.
class BugListDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr QSize thumbnailSize{84, 52};
    static constexpr int verticalPadding = 4;
    static constexpr int horizontalPadding = 8;
    static constexpr int columnSpacing = 10;

    BugListDelegate(BugListModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The spinners' turn, in degrees.
    void setSpinnerDegrees(int degrees) { m_degrees = degrees; }

private:
    struct Layout;
    Layout layout(const BugRowContent &content, const QRect &rect) const;
    QPixmap symbol(const QString &name, const QColor &color, int size, qreal ratio) const;
    int summaryLines(const BugRowContent &content, int width) const;
    const QFont &summaryFont(const BugRowContent &content) const;
    int summaryHeight(const BugRowContent &content, int width) const;

    BugListModel &m_model;
    QFont m_numberFont;
    QFont m_titleFont;
    QFont m_captionFont;
    QFont m_caption2Font;
    QFont m_smallFont;
    // Measured once: every row asks for its height on each layout.
    int m_titleHeight;
    int m_detailHeight;
    int m_titleLineSpacing;
    int m_smallLineSpacing;
    int m_degrees = 0;
    mutable QHash<QString, QPixmap> m_symbols;
};

} // namespace tollix
