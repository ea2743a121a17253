#include "ui/latest/LatestInboxView.h"

#include "model/TimeFormat.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitText.h"
#include "ui/kit/TollixBadge.h"
#include "ui/latest/LatestDrawing.h"
#include "ui/latest/LatestRowStatus.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace tollix {

namespace D = LatestDrawing;

namespace {

constexpr double emptyLineHeight = 21;
constexpr double menuWidth = 122;
constexpr double menuRowHeight = 26;
constexpr double menuHeight = 2 * menuRowHeight + 2 + 8;

QString rowMeta(const CaptureSummary &capture)
{
    QString meta = capture.createdAt.toLocalTime().toString(QStringLiteral("HH:mm"));
    if (capture.clip)
        meta += QStringLiteral(" · ") + TimeFormat::duration(capture.clip->durationSeconds);
    return meta;
}

QRectF statusRect(const QRectF &row, const QString &meta)
{
    const QFontMetricsF metrics(D::font(10));
    const double x = row.left() + 12 + 74 + 8 + metrics.horizontalAdvance(meta) + 6;
    return QRectF(x, row.top() + 48, row.right() - 12 - x, 14);
}

} // namespace

LatestInboxView::LatestInboxView(LatestInboxController &inbox, ThumbnailPath thumbnail,
                                 QWidget *parent)
    : QWidget(parent), m_inbox(inbox), m_thumbnail(std::move(thumbnail)),
      m_emptyHint(QStringLiteral("Start a recording, then mark bugs as you find them.")),
      m_bugsWindowLink(new KitButton(QString(), KitButton::Role::link, this))
{
    m_bugsWindowLink->setObjectName(QStringLiteral("bugsWindowLink"));
    m_bugsWindowLink->setCursor(Qt::PointingHandCursor);
    QFont linkFont = D::font(10);
    linkFont.setUnderline(true);
    m_bugsWindowLink->setFont(linkFont);
    m_bugsWindowLink->setInk(D::color(u"69636D"));
    m_bugsWindowLink->setToolTip(QStringLiteral("Open the Bugs window"));
    m_bugsWindowLink->hide();
    connect(m_bugsWindowLink, &QAbstractButton::clicked, &m_inbox,
            &LatestInboxController::openBugsWindow);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&m_inbox, &LatestInboxController::changed, this, &LatestInboxView::refresh);
    connect(&m_inbox, &LatestInboxController::rowFocused, this, &LatestInboxView::scrollToRow);
}

void LatestInboxView::setEmptyHint(const QString &hint)
{
    if (m_emptyHint == hint)
        return;
    m_emptyHint = hint;
    update();
}

QSize LatestInboxView::sizeHint() const
{
    double height = 6;
    if (m_inbox.isEmpty())
        return QSize(390, 150);
    for (CaptureGroup group : LatestInboxController::listedGroups()) {
        height += headerHeight;
        if (m_inbox.isOpen(group)) {
            const qsizetype n = m_inbox.captures(group).size();
            height += n == 0 ? emptyLineHeight : std::min<double>(rowHeight * n, maxListHeight);
        }
        if (group == CaptureGroup::inProgress)
            height += 1;
    }
    return QSize(390, int(std::ceil(height)));
}

LatestInboxView::Layout LatestInboxView::computeLayout() const
{
    Layout result;
    const double w = width();
    if (m_inbox.isEmpty()) {
        result.empty = true;
        result.height = 150;
        return result;
    }
    double y = 0;
    qsizetype expander = -1;
    for (CaptureGroup group : LatestInboxController::listedGroups()) {
        Section section;
        section.group = group;
        section.captures = m_inbox.captures(group);
        section.header = QRectF(0, y, w, headerHeight);
        section.chevron = QRectF(w - 6 - 29, y + 4, 29, 29);
        section.orderButton = QRectF(section.chevron.left() - 6 - 29, y + 4, 29, 29);
        y += headerHeight;
        if (m_inbox.isOpen(group)) {
            if (section.captures.isEmpty()) {
                section.list = QRectF(12, y, w - 24, emptyLineHeight);
            } else if (m_inbox.expandsToFill(group)) {
                section.list = QRectF(0, y, w, 0);
                expander = result.sections.size();
            } else {
                section.list = QRectF(
                    0, y, w, std::min<double>(rowHeight * section.captures.size(), maxListHeight));
            }
            y += section.list.height();
        }
        if (group == CaptureGroup::inProgress)
            y += 1;
        result.sections.append(section);
    }
    y += 6;
    if (expander >= 0) {
        const double extra = std::max(0.0, height() - y);
        result.sections[expander].list.setHeight(extra);
        for (qsizetype i = expander + 1; i < result.sections.size(); ++i) {
            Section &later = result.sections[i];
            later.header.translate(0, extra);
            later.chevron.translate(0, extra);
            later.orderButton.translate(0, extra);
            later.list.translate(0, extra);
        }
        y += extra;
    }
    for (Section &section : result.sections) {
        const double content = rowHeight * section.captures.size();
        const double room = std::max(0.0, content - section.list.height());
        section.scroll = std::clamp(m_scroll.value(section.group), 0.0, room);
    }
    result.height = y;
    return result;
}

QRectF LatestInboxView::rowRect(const Section &section, qsizetype index) const
{
    return QRectF(0, section.list.top() + rowHeight * index - section.scroll, width(), rowHeight);
}

QRectF LatestInboxView::orderMenuRect(const Section &section) const
{
    const bool upward = section.group == CaptureGroup::savedForLater &&
                        (!m_inbox.isOpen(section.group) || section.captures.isEmpty());
    const double right = section.header.right() - 35;
    const double top = upward ? section.header.top() - menuHeight : section.header.bottom();
    return QRectF(right - menuWidth, top, menuWidth, menuHeight);
}

void LatestInboxView::refresh()
{
    placeBugsWindowLink();
    updateGeometry();
    update();
    reportRowFrames(computeLayout());
}

void LatestInboxView::placeBugsWindowLink()
{
    const std::optional<QString> hint = m_inbox.isEmpty() ? m_inbox.emptyWhereHint() : std::nullopt;
    if (!hint) {
        m_bugsWindowLink->hide();
        return;
    }
    if (m_bugsWindowLink->text() != *hint)
        m_bugsWindowLink->setText(*hint);
    const int linkWidth = std::min(m_bugsWindowLink->sizeHint().width(), std::max(0, width() - 48));
    m_bugsWindowLink->setGeometry((width() - linkWidth) / 2, 84, linkWidth,
                                  m_bugsWindowLink->sizeHint().height());
    m_bugsWindowLink->show();
}

void LatestInboxView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBugsWindowLink();
    reportRowFrames(computeLayout());
}

void LatestInboxView::reportRowFrames(const Layout &current)
{
    QHash<QUuid, QRectF> frames;
    QWidget *top = window();
    // Only the rows that show have a frame: a saved-capture panel follows a
    // row on screen, and a long list must not cost a frame per capture at
    // every change.
    const QPoint offset = top ? mapTo(top, QPoint(0, 0)) : QPoint(0, 0);
    for (const Section &section : current.sections) {
        if (!m_inbox.isOpen(section.group))
            continue;
        const qsizetype first = std::max<qsizetype>(0, qsizetype(section.scroll / rowHeight));
        for (qsizetype i = first; i < section.captures.size(); ++i) {
            const QRectF rect = rowRect(section, i);
            if (rect.top() >= section.list.bottom())
                break;
            frames.insert(section.captures[i].id,
                          QRectF(QPointF(rect.topLeft().toPoint() + offset), rect.size()));
        }
    }
    if (frames == m_reportedFrames)
        return;
    m_reportedFrames = frames;
    m_inbox.updateRowFrames(frames);
}

void LatestInboxView::scrollToRow(const QUuid &id)
{
    const Layout current = computeLayout();
    for (const Section &section : current.sections) {
        for (qsizetype i = 0; i < section.captures.size(); ++i) {
            if (section.captures[i].id != id)
                continue;
            const double top = rowHeight * i;
            double scroll = section.scroll;
            if (top < scroll)
                scroll = top;
            else if (top + rowHeight > scroll + section.list.height())
                scroll = top + rowHeight - section.list.height();
            m_scroll.insert(section.group, scroll);
            update();
            reportRowFrames(computeLayout());
            return;
        }
    }
}

void LatestInboxView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout current = computeLayout();
    if (current.empty) {
        paintEmptyState(painter);
        return;
    }
    const std::optional<CaptureGroup> menu = m_inbox.orderMenu();
    for (const Section &section : current.sections) {
        paintHeader(painter, section);
        if (m_inbox.isOpen(section.group)) {
            if (section.captures.isEmpty()) {
                D::text(painter, section.list.adjusted(0, 0, 0, -8),
                        LatestInboxController::emptyLine(section.group), D::font(10),
                        D::color(u"736F75"));
            } else {
                painter.save();
                painter.setClipRect(section.list);
                const qsizetype first = qsizetype(section.scroll / rowHeight);
                for (qsizetype i = first; i < section.captures.size(); ++i) {
                    const QRectF rect = rowRect(section, i);
                    if (rect.top() > section.list.bottom())
                        break;
                    paintRow(painter, section.captures[i], rect);
                }
                painter.restore();
            }
        }
        if (section.group == CaptureGroup::inProgress) {
            const double y =
                (m_inbox.isOpen(section.group) ? section.list.bottom() : section.header.bottom());
            painter.fillRect(QRectF(0, y, width(), 1), D::color(u"DEDDE1"));
        }
    }
    for (const Section &section : current.sections) {
        if (menu == section.group)
            paintOrderMenu(painter, section);
    }
}

void LatestInboxView::paintHeader(QPainter &painter, const Section &section) const
{
    const bool focused = m_inbox.focused() == LatestInboxController::Item::header(section.group);
    if (focused)
        painter.fillRect(section.header, D::color(u"ECE9ED"));
    const QString title = LatestInboxController::title(section.group);
    const QFont titleFont = D::font(11, QFont::DemiBold);
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
    const QRectF titleRect(12, section.header.top(), titleWidth + 1, section.header.height());
    D::text(painter, titleRect, title, titleFont, D::color(u"242327"));

    const QString count = QString::number(section.captures.size());
    const QFont badgeFont = TollixBadge::badgeFont();
    const double badgeWidth = std::max(13.0, QFontMetricsF(badgeFont).horizontalAdvance(count) + 8);
    const QRectF badge(titleRect.right() + 6, section.header.center().y() - 7, badgeWidth, 14);
    D::card(painter, badge, 7, D::color(u"39343D"));
    D::text(painter, badge, count, badgeFont, Qt::white, Qt::AlignCenter);

    const bool menuOpen = m_inbox.orderMenu() == section.group;
    D::symbol(painter, QStringLiteral("line.3.horizontal.decrease"), section.orderButton,
              D::color(menuOpen ? u"39343D" : u"6F6973"), 12);
    D::symbol(painter, QStringLiteral("chevron.right"), section.chevron, D::color(u"6F6973"), 11,
              m_inbox.isOpen(section.group) ? 90 : 0);
}

LatestInboxView::RowLook LatestInboxView::rowLook(const CaptureSummary &capture) const
{
    RowLook look;
    look.background = Qt::transparent;
    if (m_inbox.focused() == LatestInboxController::Item::row(capture.id))
        look.background = D::color(u"ECE9ED");
    else if (m_inbox.highlightedID() == capture.id)
        look.background = Qt::white;
    else if (m_inbox.hoveredRow() == capture.id)
        look.background = D::color(u"FFFFFF", 0.9);

    const std::optional<QString> path = m_thumbnail ? m_thumbnail(capture) : std::nullopt;
    if (path && !QPixmapCache::find(*path, &look.thumbnail)) {
        if (look.thumbnail.load(*path))
            QPixmapCache::insert(*path, look.thumbnail);
    }
    look.project = m_inbox.projectName(capture);
    look.note = capture.comment;
    look.meta = rowMeta(capture);
    look.inProgress = captureGroup(capture) == CaptureGroup::inProgress;
    if (look.inProgress) {
        look.status = LatestRowStatus::statusText(capture.status, capture.handoff, capture.issues,
                                                  capture.createdAt);
        look.hasLink = LatestRowStatus::link(capture.issues, capture.handoff).has_value();
        look.working = LatestRowStatus::isWorking(capture.status, capture.handoff);
    }
    return look;
}

QString LatestInboxView::RowLook::key(const QSizeF &size, qreal ratio) const
{
    const QChar gap(0x1f);
    return QStringLiteral("latest-row") + gap + QString::number(background.rgba()) + gap +
           QString::number(thumbnail.cacheKey()) + gap + project + gap + note + gap + meta + gap +
           QString::number(int(inProgress) | int(hasLink) << 1 | int(working) << 2) + gap + status +
           gap + QString::number(size.width()) + u'x' + QString::number(size.height()) + u'@' +
           QString::number(ratio);
}

// A row is drawn once into a picture of its own and shown from there while
// nothing it shows changes: a step of the focus redraws two rows, not every
// row on screen.
void LatestInboxView::paintRow(QPainter &painter, const CaptureSummary &capture,
                               const QRectF &rect) const
{
    const RowLook look = rowLook(capture);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = look.key(rect.size(), ratio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap((rect.size() * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter row(&picture);
        row.setRenderHint(QPainter::Antialiasing);
        drawRow(row, look, QRectF(QPointF(0, 0), rect.size()));
        row.end();
        QPixmapCache::insert(key, picture);
    }
    painter.drawPixmap(rect.topLeft(), picture);
}

void LatestInboxView::drawRow(QPainter &painter, const RowLook &look, const QRectF &rect) const
{
    if (look.background.alpha() > 0)
        painter.fillRect(rect, look.background);

    const QRectF thumb(rect.left() + 12, rect.top() + 14, 74, 48);
    QPainterPath clip;
    clip.addRoundedRect(thumb, 8, 8);
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.fillRect(thumb, D::color(u"E4E1E6"));
    const QPixmap &image = look.thumbnail;
    if (!image.isNull()) {
        const QSizeF scaled =
            image.size().scaled(thumb.size().toSize(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(thumb.center() - QPointF(scaled.width() / 2, scaled.height() / 2),
                            scaled);
        painter.drawPixmap(target, image, image.rect());
    } else {
        D::symbol(painter, QStringLiteral("film"), thumb, D::color(u"AAA4AD"), 16);
    }
    painter.restore();

    const double x = thumb.right() + 8;
    const double w = rect.right() - 12 - x;
    D::text(painter, QRectF(x, rect.top() + 14, w, 15), look.project, D::font(11, QFont::DemiBold),
            D::color(u"242327"));
    const bool noNote = look.note.isEmpty();
    D::text(painter, QRectF(x, rect.top() + 31, w, 14),
            noNote ? QStringLiteral("No note added") : look.note, D::font(10),
            D::color(noNote ? u"736F75" : u"65636B"));
    D::text(painter, QRectF(x, rect.top() + 48, w, 14), look.meta, D::font(10),
            D::color(u"736F75"));

    if (!look.inProgress)
        return;
    const QRectF status = statusRect(rect, look.meta);
    const QColor ink = D::color(u"39343D");
    if (look.hasLink) {
        const QFont font = D::font(10, QFont::DemiBold);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(look.status);
        D::text(painter,
                QRectF(status.left(), status.top(), std::min(textWidth + 1, status.width() - 10),
                       status.height()),
                look.status, font, ink);
        D::symbol(painter, QStringLiteral("arrow.up.right"),
                  QRectF(status.left() + textWidth + 3, status.top() + 3, 8, 8), ink, 8);
        return;
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.working ? D::color(u"39343D", 0.6) : ink);
    painter.drawEllipse(QRectF(status.left(), status.center().y() - 2.5, 5, 5));
    painter.restore();
    D::text(painter, status.adjusted(9, 0, 0, 0), look.status, D::font(10, QFont::DemiBold), ink);
}

void LatestInboxView::paintOrderMenu(QPainter &painter, const Section &section) const
{
    const QRectF menu = orderMenuRect(section);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(menu.adjusted(-i, -i + 4, i, i + 4), 8 + i, 8 + i);
    }
    painter.restore();
    D::card(painter, menu, 8, D::color(u"F9F9FA"), D::color(u"DEDDE1"));
    const CaptureOrder current = m_inbox.order(section.group);
    const QList<CaptureOrder> &orders = allCaptureOrders();
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const QRectF row(menu.left() + 4, menu.top() + 4 + i * (menuRowHeight + 2), 114,
                         menuRowHeight);
        const bool selected = m_inbox.orderMenuSelection() == orders[i];
        if (selected)
            D::card(painter, row, 6, D::color(u"ECE9ED"));
        const QColor ink = D::color(selected ? u"39343D" : u"242327");
        D::text(painter, row.adjusted(8, 0, -8, 0), orderLabel(orders[i]), D::font(11), ink);
        if (orders[i] == current)
            D::symbol(painter, QStringLiteral("checkmark"),
                      QRectF(row.right() - 8 - 9, row.center().y() - 4.5, 9, 9), ink, 9);
    }
}

void LatestInboxView::paintEmptyState(QPainter &painter) const
{
    const double w = width();
    D::symbol(painter, QStringLiteral("ladybug"), QRectF(w / 2 - 15, 24, 30, 30),
              D::color(u"AAA4AD"), 26);
    D::text(painter, QRectF(0, 62, w, 16), m_inbox.emptyTitle(), D::font(12), D::color(u"65636B"),
            Qt::AlignCenter);
    // Where the finished captures are is a link of its own (a child button).
    if (m_inbox.emptyWhereHint())
        return;
    painter.save();
    painter.setFont(D::font(10));
    painter.setPen(D::color(u"736F75"));
    KitText::draw(painter, QRectF(24, 84, w - 48, 36),
                  Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyHint);
    painter.restore();
}

void LatestInboxView::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    const Layout current = computeLayout();
    setFocus(Qt::MouseFocusReason);
    for (const Section &section : current.sections) {
        if (m_inbox.orderMenu() != section.group)
            continue;
        const QRectF menu = orderMenuRect(section);
        if (!menu.contains(at))
            break;
        const QList<CaptureOrder> &orders = allCaptureOrders();
        for (qsizetype i = 0; i < orders.size(); ++i) {
            if (QRectF(menu.left() + 4, menu.top() + 4 + i * (menuRowHeight + 2), 114,
                       menuRowHeight)
                    .contains(at))
                m_inbox.chooseOrder(section.group, orders[i]);
        }
        return;
    }
    for (const Section &section : current.sections) {
        if (section.chevron.contains(at)) {
            m_inbox.clickChevron(section.group);
            return;
        }
        if (section.orderButton.contains(at)) {
            m_inbox.clickOrderButton(section.group);
            return;
        }
        if (section.header.contains(at)) {
            m_inbox.clickHeader(section.group);
            return;
        }
        if (!m_inbox.isOpen(section.group) || !section.list.contains(at))
            continue;
        const qsizetype index =
            qsizetype((at.y() - section.list.top() + section.scroll) / rowHeight);
        if (index < 0 || index >= section.captures.size())
            return;
        const CaptureSummary &capture = section.captures[index];
        const QRectF row = rowRect(section, index);
        if (captureGroup(capture) == CaptureGroup::inProgress &&
            LatestRowStatus::link(capture.issues, capture.handoff) &&
            statusRect(row, rowMeta(capture)).contains(at)) {
            m_inbox.openLink(capture);
            return;
        }
        m_inbox.select(capture);
        return;
    }
}

void LatestInboxView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    const Layout current = computeLayout();
    for (const Section &section : current.sections) {
        if (m_inbox.orderMenu() == section.group) {
            const QRectF menu = orderMenuRect(section);
            const QList<CaptureOrder> &orders = allCaptureOrders();
            for (qsizetype i = 0; i < orders.size(); ++i) {
                if (QRectF(menu.left() + 4, menu.top() + 4 + i * (menuRowHeight + 2), 114,
                           menuRowHeight)
                        .contains(at))
                    m_inbox.setOrderMenuSelection(orders[i]);
            }
        }
    }
    std::optional<QUuid> under;
    for (const Section &section : current.sections) {
        if (!m_inbox.isOpen(section.group) || !section.list.contains(at))
            continue;
        const qsizetype index =
            qsizetype((at.y() - section.list.top() + section.scroll) / rowHeight);
        if (index >= 0 && index < section.captures.size())
            under = section.captures[index].id;
    }
    if (m_inbox.hoveredRow() && m_inbox.hoveredRow() != under)
        m_inbox.hoverRow(*m_inbox.hoveredRow(), false);
    if (under)
        m_inbox.hoverRow(*under, true);
}

void LatestInboxView::leaveEvent(QEvent *event)
{
    if (m_inbox.hoveredRow())
        m_inbox.hoverRow(*m_inbox.hoveredRow(), false);
    QWidget::leaveEvent(event);
}

void LatestInboxView::wheelEvent(QWheelEvent *event)
{
    const Layout current = computeLayout();
    for (const Section &section : current.sections) {
        if (!section.list.contains(event->position()))
            continue;
        const double room =
            std::max(0.0, rowHeight * section.captures.size() - section.list.height());
        const double delta = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * 38
                                                          : event->pixelDelta().y();
        m_scroll.insert(section.group, std::clamp(section.scroll - delta, 0.0, room));
        update();
        reportRowFrames(computeLayout());
        event->accept();
        return;
    }
    event->ignore();
}

void LatestInboxView::keyPressEvent(QKeyEvent *event)
{
    InboxKey key{event->key(), event->text(), event->modifiers(), event->isAutoRepeat()};
    if (m_inbox.handleKey(key))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void LatestInboxView::focusInEvent(QFocusEvent *event)
{
    m_inbox.setKeyboardFocus(true);
    QWidget::focusInEvent(event);
}

void LatestInboxView::focusOutEvent(QFocusEvent *event)
{
    m_inbox.setKeyboardFocus(false);
    QWidget::focusOutEvent(event);
}

} // namespace tollix
