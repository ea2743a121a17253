#pragma once

#include "ui/latest/CaptureGroup.h"
#include "ui/latest/LatestInboxController.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace tollix {

class KitButton;

// Paints the Latest inbox (section headers with their order menus, the
// capture rows, the empty state) and forwards clicks, hover, wheel and
// keys to its LatestInboxController. Row frames are reported in the coordinates of
// the widget's window.
class LatestInboxView final : public QWidget
{
    Q_OBJECT

public:
    // How a capture's thumbnail is found; none draws the placeholder.
    using ThumbnailPath = std::function<std::optional<QString>(const CaptureSummary &)>;

    explicit LatestInboxView(LatestInboxController &inbox, ThumbnailPath thumbnail = {},
                             QWidget *parent = nullptr);

    LatestInboxController &inbox() const { return m_inbox; }
    // The empty panel's line to the Bugs window, shown while the library
    // holds finished captures the panel does not list.
    KitButton *bugsWindowLink() const { return m_bugsWindowLink; }
    QSize sizeHint() const override;
    // The hint shown in the empty state.
    void setEmptyHint(const QString &hint);

    static constexpr int rowHeight = 76;
    static constexpr int maxListHeight = 230;
    static constexpr int headerHeight = 37;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Section
    {
        CaptureGroup group;
        QList<CaptureSummary> captures;
        QRectF header;
        QRectF chevron;
        QRectF orderButton;
        QRectF list; // visible part of the rows, or the empty line
        double scroll = 0;
    };
    struct Layout
    {
        bool empty = false;
        QList<Section> sections;
        double height = 0;
    };

    // Everything a capture's row shows, read from the capture and the inbox.
    struct RowLook
    {
        QColor background;
        QPixmap thumbnail;
        QString project;
        QString note;
        QString meta;
        bool inProgress = false;
        QString status;
        bool hasLink = false;
        bool working = false;

        QString key(const QSizeF &size, qreal ratio) const;
    };

    Layout computeLayout() const;
    QRectF rowRect(const Section &section, qsizetype index) const;
    QRectF orderMenuRect(const Section &section) const;
    void refresh();
    void reportRowFrames(const Layout &current);
    void scrollToRow(const QUuid &id);
    void paintHeader(QPainter &painter, const Section &section) const;
    RowLook rowLook(const CaptureSummary &capture) const;
    void paintRow(QPainter &painter, const CaptureSummary &capture, const QRectF &rect) const;
    void drawRow(QPainter &painter, const RowLook &look, const QRectF &rect) const;
    void paintOrderMenu(QPainter &painter, const Section &section) const;
    void paintEmptyState(QPainter &painter) const;
    void placeBugsWindowLink();

    LatestInboxController &m_inbox;
    ThumbnailPath m_thumbnail;
    QString m_emptyHint;
    KitButton *m_bugsWindowLink;
    QHash<CaptureGroup, double> m_scroll;
    QHash<QUuid, QRectF> m_reportedFrames;
};

} // namespace tollix
