#include "ui/project/CapturesPanelWidget.h"

#include "app/library/CaptureLibrary.h"
#include "ui/bugs/ThumbnailView.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TollixBadge.h"
#include "ui/latest/LatestDrawing.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace tollix {

namespace D = LatestDrawing;

namespace {

constexpr double sideMargin = 20;
constexpr double topMargin = 16;
constexpr double bottomMargin = 20;
constexpr double maxCardWidth = 680;
constexpr double cardSpacing = 12;
constexpr double padding = 14;
constexpr double headerHeight = 54;
constexpr double savedHeaderHeight = 40;
constexpr double buttonSize = 25;
constexpr double rowHeight = 46;
constexpr double savedRowHeight = 76;
constexpr double emptyLineHeight = 40;
constexpr double menuWidth = 112;
constexpr double menuEntryHeight = 28;
constexpr double menuPadding = 5;

QColor fill(bool on)
{
    return on ? D::color(u"F1EFF1") : QColor(Qt::transparent);
}

void focusDecoration(QPainter &painter, const QRectF &rect, double radius)
{
    D::card(painter, rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, D::color(u"F1EFF1"),
            D::color(u"D8D4DA"));
}

} // namespace

CapturesPanelWidget::CapturesPanelWidget(CapturesPanel &panel, QWidget *parent,
                                         ThumbnailCache *thumbnails)
    : QWidget(parent), m_panel(panel), m_thumbnails(thumbnails)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&m_panel, &CapturesPanel::changed, this, [this] {
        relayout();
        update();
    });
    connect(&m_panel, &CapturesPanel::focusedItemChanged, this,
            &CapturesPanelWidget::focusedItemChanged);
    connect(&m_panel, &CapturesPanel::keyboardFocusWanted, this, [this] {
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
    });
    relayout();
}

QRectF CapturesPanelWidget::linkRect(const QUuid &id) const
{
    for (const Hit &hit : m_hits) {
        if (hit.kind == Hit::Kind::link && hit.id == id)
            return hit.rect;
    }
    return {};
}

QRectF CapturesPanelWidget::orderButtonRect(CaptureGroup group) const
{
    return m_orderButtons.value(group);
}

QRectF CapturesPanelWidget::chevronRect(CaptureGroup group) const
{
    for (const Hit &hit : m_hits) {
        if (hit.kind == Hit::Kind::chevron && hit.group == group)
            return hit.rect;
    }
    return {};
}

QRectF CapturesPanelWidget::menuFrame() const
{
    const auto &menu = m_panel.orderMenu();
    if (!menu || !m_orderButtons.contains(*menu))
        return {};
    const QRectF anchor = m_orderButtons.value(*menu);
    const double height = menuPadding * 2 + menuEntryHeight * allCaptureOrders().size();
    return QRectF(anchor.right() - menuWidth, anchor.bottom() + 5, menuWidth, height);
}

QRectF CapturesPanelWidget::menuEntryRect(CaptureOrder order) const
{
    const QRectF frame = menuFrame();
    if (frame.isEmpty())
        return {};
    const qsizetype at = allCaptureOrders().indexOf(order);
    return QRectF(frame.left() + menuPadding, frame.top() + menuPadding + at * menuEntryHeight,
                  menuWidth - menuPadding * 2, menuEntryHeight);
}

QSize CapturesPanelWidget::sizeHint() const
{
    const int w = std::max(width(), 520);
    return {w, layoutHeight(w)};
}

int CapturesPanelWidget::heightForWidth(int) const
{
    // The cards' height does not depend on the width.
    return layoutHeight(width());
}

int CapturesPanelWidget::layoutHeight(int) const
{
    double height = topMargin + bottomMargin;
    for (CaptureGroup group : CapturesPanel::shownGroups()) {
        const bool saved = group == CaptureGroup::savedForLater;
        height += saved ? savedHeaderHeight : headerHeight;
        if (m_panel.isOpen(group)) {
            const qsizetype rows = m_groups.list(group).size();
            height += 1 + (rows == 0 ? emptyLineHeight
                                     : double(rows) * (saved ? savedRowHeight : rowHeight));
        }
    }
    height += cardSpacing * (CapturesPanel::shownGroups().size() - 1);
    return int(std::ceil(height));
}

void CapturesPanelWidget::relayout()
{
    m_groups = m_panel.groupedCaptures();
    m_cards.clear();
    m_rows.clear();
    m_hits.clear();
    m_itemRects.clear();
    m_orderButtons.clear();

    const double cardWidth = std::min(maxCardWidth, std::max(200.0, width() - sideMargin * 2));
    const double left = std::max(sideMargin, (width() - cardWidth) / 2);
    double y = topMargin;
    for (CaptureGroup group : CapturesPanel::shownGroups()) {
        const bool saved = group == CaptureGroup::savedForLater;
        Card card;
        card.group = group;
        const double top = y;
        card.header = QRectF(left, y, cardWidth, saved ? savedHeaderHeight : headerHeight);
        const double buttonTop = card.header.center().y() - buttonSize / 2;
        const QRectF chevron(card.header.right() - padding - buttonSize, buttonTop, buttonSize,
                             buttonSize);
        const QRectF order(chevron.left() - 7 - buttonSize, buttonTop, buttonSize, buttonSize);
        m_orderButtons.insert(group, order);
        m_hits.append({Hit::Kind::order, order, group, {}, CaptureOrder::date});
        m_hits.append({Hit::Kind::chevron, chevron, group, {}, CaptureOrder::date});
        if (saved) {
            m_itemRects.insert(CapturesFocusItem::savedCollapse(), chevron);
        } else {
            m_itemRects.insert(CapturesFocusItem::toggle(group), card.header);
            m_hits.append({Hit::Kind::header, card.header, group, {}, CaptureOrder::date});
        }
        y = card.header.bottom();
        if (m_panel.isOpen(group)) {
            y += 1;
            const QList<CaptureSummary> &list = m_groups.list(group);
            if (list.isEmpty()) {
                card.emptyLine = QRectF(left, y, cardWidth, emptyLineHeight);
                y += emptyLineHeight;
            }
            for (const CaptureSummary &capture : list) {
                const QRectF rect(left, y, cardWidth, saved ? savedRowHeight : rowHeight);
                m_rows.append({capture, group, rect});
                if (saved) {
                    m_itemRects.insert(CapturesFocusItem::saved(capture.id), rect);
                    m_hits.append({Hit::Kind::saved, rect, group, capture.id, CaptureOrder::date});
                } else {
                    m_itemRects.insert(CapturesFocusItem::row(capture.id), rect);
                    if (const auto link = CapturesPanel::captureLink(capture)) {
                        const QFont font = D::font(10, QFont::Medium);
                        const double textWidth =
                            QFontMetricsF(font).horizontalAdvance(m_panel.statusLine(capture));
                        const double linkWidth = textWidth + 3 + 9;
                        const QRectF linkRect(rect.right() - padding - linkWidth,
                                              rect.center().y() - 10, linkWidth, 20);
                        m_hits.append(
                            {Hit::Kind::link, linkRect, group, capture.id, CaptureOrder::date});
                    }
                    m_hits.append({Hit::Kind::row, rect, group, capture.id, CaptureOrder::date});
                }
                y += rect.height();
            }
        }
        card.frame = QRectF(left, top, cardWidth, y - top);
        m_cards.append(card);
        y += cardSpacing;
    }
    for (CaptureOrder order : allCaptureOrders()) {
        const QRectF entry = menuEntryRect(order);
        if (!entry.isEmpty())
            m_hits.prepend({Hit::Kind::menuEntry, entry, CaptureGroup::inProgress, {}, order});
    }
    const int height = layoutHeight(width());
    if (minimumHeight() != height) {
        setMinimumHeight(height);
        updateGeometry();
    }
    syncThumbnails();
}

void CapturesPanelWidget::syncThumbnails()
{
    QHash<QUuid, ThumbnailView *> kept;
    for (const Row &row : std::as_const(m_rows)) {
        if (row.group != CaptureGroup::savedForLater)
            continue;
        ThumbnailView *view = m_thumbnailViews.take(row.capture.id);
        if (!view) {
            view = new ThumbnailView(this, m_thumbnails);
            view->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        view->setPath(m_panel.thumbnailPath(row.capture));
        view->setStatus(row.capture.status);
        view->setGeometry(
            QRectF(row.rect.left() + padding, row.rect.center().y() - 24, 74, 48).toRect());
        view->show();
        kept.insert(row.capture.id, view);
    }
    qDeleteAll(m_thumbnailViews);
    m_thumbnailViews = kept;
}

std::optional<CapturesPanelWidget::Hit> CapturesPanelWidget::hitAt(const QPointF &point) const
{
    for (const Hit &hit : m_hits) {
        if (hit.rect.contains(point))
            return hit;
    }
    return std::nullopt;
}

void CapturesPanelWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Card &card : std::as_const(m_cards))
        paintCard(painter, card);
    for (const Row &row : std::as_const(m_rows)) {
        if (row.group == CaptureGroup::savedForLater)
            paintSavedRow(painter, row);
        else
            paintRow(painter, row);
    }
    paintMenu(painter);
}

void CapturesPanelWidget::paintCard(QPainter &painter, const Card &card)
{
    D::card(painter, card.frame.adjusted(0.5, 0.5, -0.5, -0.5), 14, Qt::white, D::color(u"E4E1E6"));
    const bool saved = card.group == CaptureGroup::savedForLater;
    if (!saved && m_panel.isFocused(CapturesFocusItem::toggle(card.group)))
        focusDecoration(painter, card.header, 11);

    const QRectF content = card.header.adjusted(padding, 0, -padding, 0);
    const QFont titleFont = D::font(11, QFont::DemiBold);
    const QString title = CapturesPanel::title(card.group);
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
    const QRectF titleRect(content.left(), content.top(), titleWidth + 1, content.height());
    D::text(painter, titleRect, title, titleFont, D::color(u"29262D"));

    const QString count = QString::number(m_groups.count(card.group));
    const QFont badgeFont = TollixBadge::badgeFont();
    const double badgeWidth = std::max(15.0, QFontMetricsF(badgeFont).horizontalAdvance(count) + 8);
    const QRectF badge(titleRect.right() + 7, content.center().y() - 7.5, badgeWidth, 15);
    D::card(painter, badge, 7.5, D::color(u"ECE9ED"));
    D::text(painter, badge, count, badgeFont, D::color(u"514C55"), Qt::AlignCenter);

    const QRectF order = m_orderButtons.value(card.group);
    D::symbol(painter, QStringLiteral("line.3.horizontal.decrease"), order, D::color(u"85818A"),
              11);
    const QRectF chevron = chevronRect(card.group);
    if (saved && m_panel.isFocused(CapturesFocusItem::savedCollapse()))
        focusDecoration(painter, chevron, 6);
    D::symbol(painter, QStringLiteral("chevron.right"), chevron, D::color(u"77717B"), 11,
              m_panel.isOpen(card.group) ? 90 : 0);

    if (m_panel.isOpen(card.group)) {
        painter.fillRect(QRectF(card.frame.left() + padding, card.header.bottom(),
                                card.frame.width() - padding * 2, 1),
                         D::color(u"EEECEF"));
    }
    if (!card.emptyLine.isEmpty()) {
        D::text(painter, card.emptyLine.adjusted(padding, 0, -padding, 0),
                m_panel.emptyLine(card.group), D::font(10), Palette::inkSecondary());
    }
}

void CapturesPanelWidget::paintRow(QPainter &painter, const Row &row)
{
    const CaptureSummary &capture = row.capture;
    if (m_panel.isFocused(CapturesFocusItem::row(capture.id)))
        focusDecoration(painter, row.rect.adjusted(4, 2, -4, -2), 8);
    else if (m_hoveredRow == capture.id)
        D::card(painter, row.rect.adjusted(4, 2, -4, -2), 8, fill(true));

    const QString status = m_panel.statusLine(capture);
    const QRectF link = linkRect(capture.id);
    double statusLeft = 0;
    if (!link.isEmpty()) {
        const QColor ink = D::color(u"39343D");
        D::text(painter, link.adjusted(0, 0, -12, 0), status, D::font(10, QFont::Medium), ink);
        D::symbol(painter, QStringLiteral("arrow.up.right"),
                  QRectF(link.right() - 9, link.center().y() - 4.5, 9, 9), ink, 8);
        statusLeft = link.left();
    } else {
        const QFont font = D::font(10);
        const double width = QFontMetricsF(font).horizontalAdvance(status) + 1;
        const QRectF rect(row.rect.right() - padding - width, row.rect.top(), width,
                          row.rect.height());
        D::text(painter, rect, status, font, Palette::inkTertiary(),
                Qt::AlignRight | Qt::AlignVCenter);
        statusLeft = rect.left();
    }

    const double textLeft = row.rect.left() + padding;
    const double textWidth = std::max(0.0, statusLeft - 10 - textLeft);
    const double middle = row.rect.center().y();
    D::text(painter, QRectF(textLeft, middle - 15, textWidth, 14), m_panel.activeProjectName(),
            D::font(10, QFont::DemiBold), D::color(u"4F4A53"));
    D::text(painter, QRectF(textLeft, middle + 1, textWidth, 14), CapturesPanel::rowTitle(capture),
            D::font(10), Palette::inkSecondary());
    painter.fillRect(
        QRectF(row.rect.left() + padding, row.rect.bottom() - 1, row.rect.width() - padding * 2, 1),
        D::color(u"F1EFF1"));
}

void CapturesPanelWidget::paintSavedRow(QPainter &painter, const Row &row)
{
    const CaptureSummary &capture = row.capture;
    const bool focused = m_panel.isFocused(CapturesFocusItem::saved(capture.id));
    if (focused)
        focusDecoration(painter, row.rect.adjusted(4, 2, -4, -2), 8);
    else if (m_hoveredRow == capture.id)
        D::card(painter, row.rect.adjusted(4, 2, -4, -2), 8, fill(true));

    const double textLeft = row.rect.left() + padding + 74 + 10;
    const double textWidth = std::max(0.0, row.rect.right() - padding - textLeft);
    const double middle = row.rect.center().y();
    D::text(painter, QRectF(textLeft, middle - 23, textWidth, 15), m_panel.activeProjectName(),
            D::font(11, QFont::DemiBold), D::color(u"29262D"));
    const bool noNote = capture.comment.isEmpty();
    // The tertiary grey does not read on a focused or hovered row's fill.
    const QColor faint =
        focused || m_hoveredRow == capture.id ? Palette::inkSecondary() : Palette::inkTertiary();
    D::text(painter, QRectF(textLeft, middle - 7, textWidth, 14), CapturesPanel::savedNote(capture),
            D::font(10), noNote ? faint : Palette::inkSecondary());
    D::text(painter, QRectF(textLeft, middle + 9, textWidth, 13), CapturesPanel::timeLine(capture),
            D::font(10), faint);
}

void CapturesPanelWidget::paintMenu(QPainter &painter)
{
    const QRectF frame = menuFrame();
    if (frame.isEmpty())
        return;
    const CaptureGroup group = *m_panel.orderMenu();
    // A soft shadow below the menu, as far as a plain painter goes.
    for (int i = 1; i <= 4; ++i) {
        D::card(painter, frame.translated(0, 3 * i).adjusted(-i, -i, i, i), 8 + i,
                D::color(u"25202C", 0.27 / (4 * i)));
    }
    D::card(painter, frame, 8, D::color(u"F2F0F3", 0.95), D::color(u"FFFFFF", 0.73));
    for (CaptureOrder order : allCaptureOrders()) {
        const QRectF entry = menuEntryRect(order);
        const bool current = m_panel.order(group) == order;
        const bool highlighted = m_panel.orderHighlight() == order;
        if (current || highlighted)
            D::card(painter, entry, 5, D::color(u"ECE9ED"),
                    highlighted ? D::color(u"D3CFD5") : QColor());
        const QColor ink = D::color((current || highlighted) ? u"39343D" : u"514C55");
        D::text(painter, entry.adjusted(7, 0, -7, 0), orderLabel(order), D::font(10), ink);
        if (current)
            D::symbol(painter, QStringLiteral("checkmark"),
                      QRectF(entry.right() - 7 - 11, entry.top(), 11, entry.height()), ink, 11);
    }
}

void CapturesPanelWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CapturesPanelWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const std::optional<Hit> hit = hitAt(event->position());
    if (!hit)
        return;
    const auto capture = [&] { return m_panel.sources().library.bugSummary(hit->id); };
    switch (hit->kind) {
    case Hit::Kind::menuEntry:
        m_panel.chooseOrder(hit->order);
        break;
    case Hit::Kind::order:
        m_panel.toggleOrderMenu(hit->group);
        break;
    case Hit::Kind::header:
    case Hit::Kind::chevron:
        m_panel.toggleGroup(hit->group);
        break;
    case Hit::Kind::link:
        if (const auto found = capture())
            m_panel.openLink(*found);
        break;
    case Hit::Kind::row:
        if (const auto found = capture())
            m_panel.openCapture(*found);
        break;
    case Hit::Kind::saved:
        if (const auto found = capture())
            m_panel.revealCapture(*found);
        break;
    }
}

void CapturesPanelWidget::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<Hit> hit = hitAt(event->position());
    if (hit && hit->kind == Hit::Kind::menuEntry)
        m_panel.setOrderHighlight(hit->order);
    std::optional<QUuid> hovered;
    if (hit && (hit->kind == Hit::Kind::row || hit->kind == Hit::Kind::saved ||
                hit->kind == Hit::Kind::link))
        hovered = hit->id;
    if (hovered != m_hoveredRow) {
        m_hoveredRow = hovered;
        update();
    }
}

void CapturesPanelWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_hoveredRow) {
        m_hoveredRow.reset();
        update();
    }
}

void CapturesPanelWidget::keyPressEvent(QKeyEvent *event)
{
    const CapturesPanelKey key{event->key(), event->text(), event->modifiers(),
                               event->isAutoRepeat()};
    if (m_panel.handleKey(key))
        event->accept();
    else
        event->ignore();
}

void CapturesPanelWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_panel.setKeyboardFocus(true);
}

void CapturesPanelWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_panel.setKeyboardFocus(false);
}

void CapturesPanelWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_panel.shown();
}

bool CapturesPanelWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<Hit> hit = hitAt(help->pos());
        QString text;
        if (hit) {
            switch (hit->kind) {
            case Hit::Kind::order:
                text = CapturesPanel::orderHelp(hit->group);
                break;
            case Hit::Kind::chevron:
                text = m_panel.foldHelp(hit->group);
                break;
            case Hit::Kind::row:
                text = QStringLiteral("Open in the Tollix window");
                break;
            case Hit::Kind::link:
                if (const auto found = m_panel.sources().library.bugSummary(hit->id)) {
                    if (const auto link = CapturesPanel::captureLink(*found))
                        text = CapturesPanel::linkHelp(*link).toHtmlEscaped();
                }
                break;
            case Hit::Kind::header:
            case Hit::Kind::saved:
            case Hit::Kind::menuEntry:
                break;
            }
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void CapturesPanelWidget::focusedItemChanged(const CapturesFocusItem &item)
{
    const QRectF rect = m_itemRects.value(item);
    if (!rect.isEmpty())
        emit scrollRequested(rect.toAlignedRect());
}

} // namespace tollix
