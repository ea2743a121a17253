#pragma once

#include "ui/latest/CapturesFocusItem.h"
#include "ui/project/CapturesPanel.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QWidget>

namespace tollix {

class ThumbnailCache;
class ThumbnailView;

// Paints the captures page and forwards clicks, hovering and keys to its
// rules. Lives inside the project window's scroll area: it takes the width
// it is given and asks for the height its cards need; scrollRequested says
// which part to bring into view.
class CapturesPanelWidget final : public QWidget
{
    Q_OBJECT

public:
    explicit CapturesPanelWidget(CapturesPanel &panel, QWidget *parent = nullptr,
                                 ThumbnailCache *thumbnails = nullptr);

    CapturesPanel &panel() const { return m_panel; }
    // Where an item's header, button or row sits; empty when not shown.
    QRectF itemRect(const CapturesFocusItem &item) const { return m_itemRects.value(item); }
    // Where the capture's status link sits; empty without one.
    QRectF linkRect(const QUuid &id) const;
    // The buttons of a group's header.
    QRectF orderButtonRect(CaptureGroup group) const;
    QRectF chevronRect(CaptureGroup group) const;
    // One entry of the open order menu; empty while it is closed.
    QRectF menuEntryRect(CaptureOrder order) const;

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

signals:
    void scrollRequested(const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Hit
    {
        enum class Kind { header, order, chevron, row, link, saved, menuEntry };
        Kind kind = Kind::header;
        QRectF rect;
        CaptureGroup group = CaptureGroup::inProgress;
        QUuid id;
        CaptureOrder order = CaptureOrder::date;
    };
    struct Card
    {
        CaptureGroup group = CaptureGroup::inProgress;
        QRectF frame;
        QRectF header;
        QRectF emptyLine;
    };
    struct Row
    {
        CaptureSummary capture;
        CaptureGroup group = CaptureGroup::inProgress;
        QRectF rect;
    };

    void relayout();
    int layoutHeight(int width) const;
    std::optional<Hit> hitAt(const QPointF &point) const;
    QRectF menuFrame() const;
    void paintCard(QPainter &painter, const Card &card);
    void paintRow(QPainter &painter, const Row &row);
    void paintSavedRow(QPainter &painter, const Row &row);
    void paintMenu(QPainter &painter);
    void syncThumbnails();
    void focusedItemChanged(const CapturesFocusItem &item);

    CapturesPanel &m_panel;
    ThumbnailCache *m_thumbnails;
    CapturesPanel::Groups m_groups;
    QList<Card> m_cards;
    QList<Row> m_rows;
    QList<Hit> m_hits;
    QHash<CapturesFocusItem, QRectF> m_itemRects;
    QHash<CaptureGroup, QRectF> m_orderButtons;
    QHash<QUuid, ThumbnailView *> m_thumbnailViews;
    std::optional<QUuid> m_hoveredRow;
};

} // namespace tollix
