#include "ui/bugs/BugListDelegate.h"

#include "model/HexColor.h"
#include "ui/bugs/BugListModel.h"
#include "ui/bugs/StatusIcon.h"
#include "ui/detail/SystemColors.h"
#include "ui/kit/KitText.h"
#include "ui/kit/Palette.h"
#include "ui/kit/SymbolIcons.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

namespace tollix {

namespace {

constexpr int statusSide = 14;
constexpr int titleSpacing = 6;
constexpr int lineSpacing = 3;
constexpr int detailSpacing = 8;
constexpr qreal thumbnailRadius = 6;

QFont sized(qreal pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(int(pixels));
    font.setWeight(weight);
    return font;
}

// The text laid out on at most maxLines lines of width, the last cut with an
// ellipsis when the text goes on.
QList<QString> wrappedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QList<QString> lines;
    const QFontMetrics metrics(font);
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        if (lines.size() == maxLines - 1) {
            lines.append(metrics.elidedText(flat.mid(start), Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(start, line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QColor inactiveSelectionFill()
{
    return hexColor(u"6E6C73");
}

QColor secondary()
{
    return Palette::inkSecondary();
}

// The width of the text column of a row at rect.
int textWidth(const QRect &rect)
{
    const int inner = rect.width() - 2 * BugListDelegate::horizontalPadding;
    return inner - BugListDelegate::thumbnailSize.width() - BugListDelegate::columnSpacing;
}

// Laid out on its first draw, and kept so by every copy.
QStaticText shaped(const QString &text)
{
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    return shaped;
}

// The height drawText gives a line of the font, unrounded.
qreal lineHeight(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

// Draws a line of text of that height left-aligned and centred upright in rect,
// where drawText with those flags would put it.
void drawLine(QPainter &painter, const QRect &rect, const QStaticText &text, qreal height)
{
    KitText::drawLine(painter, rect, text, height);
}

} // namespace

struct BugListDelegate::Layout
{
    QRect thumbnail;
    QRect text;
    int titleHeight = 0;
    int summaryHeight = 0;
    int detailHeight = 0;
};

BugListDelegate::BugListDelegate(BugListModel &model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_numberFont(sized(12, QFont::DemiBold)),
      m_titleFont(sized(12)), m_captionFont(sized(10)), m_caption2Font(sized(10)),
      m_smallFont(sized(11)), m_numberMetrics(m_numberFont), m_titleMetrics(m_titleFont),
      m_captionMetrics(m_captionFont), m_caption2Metrics(m_caption2Font),
      m_smallMetrics(m_smallFont), m_titleHeight(std::max(statusSide, m_numberMetrics.height())),
      m_detailHeight(std::max(12, m_caption2Metrics.height())),
      m_titleLineSpacing(m_titleMetrics.lineSpacing()), m_numberLine(lineHeight(m_numberFont)),
      m_titleLine(lineHeight(m_titleFont)), m_captionLine(lineHeight(m_captionFont)),
      m_caption2Line(lineHeight(m_caption2Font)), m_smallLine(lineHeight(m_smallFont))
{}

const QFont &BugListDelegate::summaryFont(const BugRowContent &content) const
{
    const auto style =
        content.summary ? content.summary->style : BugRowContent::SummaryStyle::title;
    return style == BugRowContent::SummaryStyle::title ||
                   style == BugRowContent::SummaryStyle::comment
               ? m_titleFont
               : m_smallFont;
}

const QFontMetrics &BugListDelegate::summaryMetrics(const BugRowContent &content) const
{
    return &summaryFont(content) == &m_titleFont ? m_titleMetrics : m_smallMetrics;
}

std::optional<qreal> BugListDelegate::oneLineWidth(const BugRowContent &content) const
{
    if (!content.summary || content.summary->text.contains(QLatin1Char('\n')))
        return std::nullopt;
    return QFontMetricsF(summaryFont(content)).horizontalAdvance(content.summary->text);
}

int BugListDelegate::summaryLines(const BugRowContent &content, int width,
                                  std::optional<qreal> oneLine) const
{
    if (!content.summary)
        return 0;
    if (content.summary->maxLines < 2)
        return 1;
    // Two lines only when one does not hold the text.
    if (!oneLine)
        return 2;
    return qRound(*oneLine) > width ? 2 : 1;
}
QSize BugListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every row has the height of the tallest one (a summary of two lines),
    // so the list lays out thousands of rows without measuring their texts.
    const int stack =
        m_titleHeight + lineSpacing + 2 * m_titleLineSpacing + lineSpacing + m_detailHeight;
    // No width of its own: the list gives each row the viewport's width and
    // lays the rows out again when it resizes, whereas a width remembered
    // from the first measure would outlive a resize.
    return {0, std::max(thumbnailSize.height(), stack) + 2 * verticalPadding};
}

QPixmap BugListDelegate::symbol(const QString &name, const QColor &color, int size,
                                qreal ratio) const
{
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(size) + QLatin1Char('|') + QString::number(ratio);
    auto found = m_symbols.find(key);
    if (found == m_symbols.end())
        found = m_symbols.insert(key, SymbolIcons::pixmap(name, color, size, ratio));
    return *found;
}

BugListDelegate::Layout BugListDelegate::layout(const RowText &text, const QRect &rect) const
{
    Layout placed;
    const QRect inner =
        rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    placed.thumbnail =
        QRect(QPoint(inner.left(), inner.center().y() - thumbnailSize.height() / 2), thumbnailSize);
    const int textLeft = placed.thumbnail.right() + 1 + columnSpacing;
    placed.titleHeight = m_titleHeight;
    placed.detailHeight = m_detailHeight;
    const int width = inner.right() + 1 - textLeft;
    placed.summaryHeight = text.summaryLines * text.summaryLineHeight;
    int stack = placed.titleHeight + lineSpacing + placed.detailHeight +
                (placed.summaryHeight ? placed.summaryHeight + lineSpacing : 0);
    // The row was measured a little narrower or wider: keep inside it.
    if (stack > std::max(inner.height(), thumbnailSize.height()) && text.summaryLines == 2) {
        placed.summaryHeight /= 2;
        stack -= placed.summaryHeight;
    }
    placed.text = QRect(textLeft, inner.center().y() - stack / 2, width, stack);
    return placed;
}

BugListDelegate::ShapedLine BugListDelegate::shapedLine(Face face, const QString &text) const
{
    const QString key = QChar(u'0' + int(face)) + text;
    if (const ShapedLine *kept = m_lines.object(key))
        return *kept;
    const QFontMetrics &metrics = face == Face::number    ? m_numberMetrics
                                  : face == Face::caption ? m_captionMetrics
                                                          : m_caption2Metrics;
    auto *line = new ShapedLine{shaped(text), metrics.horizontalAdvance(text)};
    const ShapedLine copy = *line;
    m_lines.insert(key, line);
    return copy;
}

QStaticText BugListDelegate::elidedStatus(const QString &text, int width) const
{
    const QString key = QStringLiteral("s%1:").arg(width) + text;
    if (const ShapedLine *kept = m_lines.object(key))
        return kept->text;
    auto *line = new ShapedLine{shaped(m_captionMetrics.elidedText(text, Qt::ElideRight, width))};
    const QStaticText elided = line->text;
    m_lines.insert(key, line);
    return elided;
}

QList<QStaticText> BugListDelegate::summaryText(const BugRowContent &content, int width, int lines,
                                                std::optional<qreal> oneLine) const
{
    const QString &text = content.summary->text;
    const QFont &font = summaryFont(content);
    QList<QStaticText> shapedLines;
    // A line that holds the whole text is the text: no need to wrap or
    // elide it, which would shape it twice more.
    if (lines == 1 && oneLine && *oneLine <= width) {
        shapedLines.append(shaped(text));
        return shapedLines;
    }
    for (const QString &line : wrappedLines(text, font, width, lines))
        shapedLines.append(shaped(line));
    return shapedLines;
}

const BugListDelegate::RowText &BugListDelegate::rowText(const BugRowContent &content,
                                                         const QRect &rect) const
{
    // Everything the row's texts are laid out from, each text led by its
    // length so that no two rows run together into one key.
    QString key = QString::number(rect.width()) + u'x' + QString::number(rect.height());
    const auto add = [&key](const QString &text) {
        key += u'|' + QString::number(text.size()) + u':' + text;
    };
    if (content.summary) {
        key += u'|' + QString::number(int(content.summary->style)) +
               QString::number(content.summary->maxLines);
        add(content.summary->text);
    }
    add(content.number);
    key += content.typeMark ? u'm' : u'-';
    add(content.statusText);
    for (const QString &part : content.details)
        add(part);
    key += u'|' + QString::number(content.annotationCount);
    if (const RowText *kept = m_rowTexts.object(key))
        return *kept;

    auto *text = new RowText;
    const int width = textWidth(rect);
    const std::optional<qreal> oneLine = oneLineWidth(content);
    text->summaryLines = summaryLines(content, width, oneLine);
    text->summaryLineHeight = summaryMetrics(content).lineSpacing();
    const Layout placed = layout(*text, rect);
    if (placed.summaryHeight)
        text->summary =
            summaryText(content, width, placed.summaryHeight / text->summaryLineHeight, oneLine);
    text->number = shapedLine(Face::number, content.number);
    const int statusLeft = placed.text.left() + statusSide + titleSpacing +
                           (content.typeMark ? 11 + titleSpacing : 0) + text->number.width +
                           titleSpacing;
    if (statusLeft < placed.text.right())
        text->status = elidedStatus(content.statusText, placed.text.right() - statusLeft);
    for (const QString &part : content.details)
        text->details.append(shapedLine(Face::caption2, part));
    if (content.annotationCount > 0)
        text->annotationCount =
            shapedLine(Face::caption2, QString::number(content.annotationCount));
    m_rowTexts.insert(key, text);
    return *text;
}

void BugListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const int row = index.row();
    const BugRowContent &content = m_model.content(row);
    const CaptureSummary &capture = m_model.capture(row);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Selection and hover as the inset list draws them.
    const QRectF card = QRectF(option.rect).adjusted(4, 1, -4, -1);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected || option.state & QStyle::State_MouseOver) {
        QColor fill = selected ? option.palette.color(QPalette::Highlight) : Palette::hoverFill();
        // A tester's focus is mostly in the app under test: the selection
        // of an inactive window stays dark enough for its white text and
        // stands out from the list.
        if (selected && !(option.state & QStyle::State_Active))
            fill = inactiveSelectionFill();
        QPainterPath path;
        path.addRoundedRect(card, 6, 6);
        painter->fillPath(path, fill);
    }

    const RowText &text = rowText(content, option.rect);
    const Layout placed = layout(text, option.rect);

    // Thumbnail, or its placeholder.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(placed.thumbnail), thumbnailRadius, thumbnailRadius);
    QColor wash = Palette::inkStrong();
    wash.setAlphaF(0.08);
    painter->fillPath(rounded, wash);
    const QImage image = m_model.thumbnail(row, placed.thumbnail.size() * ratio);
    if (!image.isNull()) {
        painter->save();
        painter->setClipPath(rounded);
        painter->drawImage(placed.thumbnail, image);
        painter->restore();
    } else if (capture.status.state() == BugStatus::State::saving) {
        const QRectF frame(placed.thumbnail.center() - QPointF(8, 8), QSizeF(16, 16));
        StatusIcon::paintSpinner(*painter, frame, m_degrees, secondary());
    } else {
        const QRect place(placed.thumbnail.center() - QPoint(8, 8), QSize(16, 16));
        painter->drawPixmap(place, symbol(QStringLiteral("film"), secondary(), 16, ratio));
    }

    const QColor primary =
        selected ? option.palette.color(QPalette::HighlightedText) : Palette::inkStrong();
    const QColor muted = selected ? primary : secondary();

    // Title line: status, report kind, number, status word.
    int x = placed.text.left();
    int y = placed.text.top();
    const int titleMiddle = y + placed.titleHeight / 2;
    const StatusIcon::Look look = StatusIcon::look(capture.status);
    const QRect statusPlace(x, titleMiddle - statusSide / 2, statusSide, statusSide);
    if (look.spinner)
        StatusIcon::paintSpinner(*painter, statusPlace, m_degrees, look.color);
    else
        painter->drawPixmap(statusPlace, symbol(look.symbol, look.color, statusSide, ratio));
    x += statusSide + titleSpacing;
    if (content.typeMark) {
        const int side = 11;
        painter->drawPixmap(QRect(x, titleMiddle - side / 2, side, side),
                            symbol(content.typeMark->symbol, content.typeMark->color, side, ratio));
        x += side + titleSpacing;
    }
    const int right = placed.text.right();
    painter->setFont(m_numberFont);
    painter->setPen(primary);
    drawLine(*painter, QRect(x, y, text.number.width + 1, placed.titleHeight), text.number.text,
             m_numberLine);
    x += text.number.width + titleSpacing;
    painter->setFont(m_captionFont);
    painter->setPen(muted);
    if (x < right)
        drawLine(*painter, QRect(x, y, right - x, placed.titleHeight), text.status, m_captionLine);
    y += placed.titleHeight + lineSpacing;

    // Summary.
    if (placed.summaryHeight) {
        const BugRowContent::Summary &summary = *content.summary;
        const bool large = summary.style == BugRowContent::SummaryStyle::title ||
                           summary.style == BugRowContent::SummaryStyle::comment;
        const QFont &font = large ? m_titleFont : m_smallFont;
        const qreal fontLine = large ? m_titleLine : m_smallLine;
        QColor color = muted;
        if (summary.style == BugRowContent::SummaryStyle::title)
            color = primary;
        else if (summary.style == BugRowContent::SummaryStyle::failure && !selected)
            color = SystemColors::redText();
        painter->setFont(font);
        painter->setPen(color);
        const int lineHeight = text.summaryLineHeight;
        int lineTop = y;
        for (const QStaticText &line : text.summary) {
            drawLine(*painter, QRect(placed.text.left(), lineTop, placed.text.width(), lineHeight),
                     line, fontLine);
            lineTop += lineHeight;
        }
        y += placed.summaryHeight + lineSpacing;
    }

    // Details.
    painter->setFont(m_caption2Font);
    painter->setPen(muted);
    x = placed.text.left();
    const QRect detailLine(x, y, placed.text.width(), placed.detailHeight);
    for (qsizetype i = 0; i < content.details.size(); ++i) {
        const ShapedLine &part = text.details.at(i);
        drawLine(*painter, QRect(x, detailLine.top(), part.width + 1, detailLine.height()),
                 part.text, m_caption2Line);
        const int width = part.width;
        x += width + detailSpacing;
    }
    const int side = 10;
    const int middle = detailLine.center().y();
    if (content.annotationCount > 0) {
        painter->drawPixmap(QRect(x, middle - side / 2, side, side),
                            symbol(QStringLiteral("pencil.tip"), muted, side, ratio));
        x += side + 2;
        const int width = text.annotationCount.width;
        drawLine(*painter, QRect(x, detailLine.top(), width + 1, detailLine.height()),
                 text.annotationCount.text, m_caption2Line);
        x += width + detailSpacing;
    }
    if (content.hasIssues)
        painter->drawPixmap(QRect(x, middle - side / 2, side, side),
                            symbol(QStringLiteral("arrow.up.right.square"), muted, side, ratio));
    painter->restore();
}

bool BugListDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The number carries the capture's title; the report's mark its kind.
    const BugRowContent &content = m_model.content(index.row());
    const RowText &text = rowText(content, option.rect);
    const Layout placed = layout(text, option.rect);
    const int markLeft = placed.text.left() + statusSide + titleSpacing;
    const int numberLeft = markLeft + (content.typeMark ? 11 + titleSpacing : 0);
    const int numberRight = numberLeft + text.number.width;
    const QPoint at = event->pos();
    const bool onTitle =
        at.y() >= placed.text.top() && at.y() < placed.text.top() + placed.titleHeight;
    QString tip;
    if (onTitle && content.typeMark && at.x() >= markLeft && at.x() < numberLeft)
        tip = content.typeMark->tooltip;
    else if (onTitle && at.x() >= numberLeft && at.x() <= numberRight)
        tip = content.numberTooltip;
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip.toHtmlEscaped(), view);
    return true;
}

} // namespace tollix
