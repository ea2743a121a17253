#include "ui/capture/BarTooltipWindow.h"

#include "model/HexColor.h"
#include "ui/capture/CaptureBarTooltips.h"
#include "ui/kit/CompositorFallback.h"
#include "ui/kit/KitFont.h"

#include <QPainter>
#include <QTextDocument>

namespace tollix {

namespace {

constexpr int margin = 4;
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 6;

} // namespace

BarTooltipWindow::BarTooltipWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
{
    CompositorFallback::attach(
        this, [this] { return outline(); }, hexColor(u"2C2730"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BarTooltipWindow::setContent(const QString &label, const std::optional<QString> &secondary,
                                  const std::optional<QString> &microphoneKeys)
{
    m_label = label;
    m_secondary = secondary;
    m_microphoneKeys = microphoneKeys;
    resize(contentSize());
    update();
}

QString BarTooltipWindow::text() const
{
    if (m_microphoneKeys)
        return m_label + QLatin1Char(' ') +
               QString::fromUtf8(CaptureBarTooltips::microphoneShortcutText) + QLatin1Char(' ') +
               *m_microphoneKeys;
    if (m_secondary)
        return m_label + QStringLiteral(" · ") + *m_secondary;
    return m_label;
}

QFont BarTooltipWindow::textFont() const
{
    return KitFont::sized(font(), KitFont::smallestText, QFont::Medium);
}

QSize BarTooltipWindow::contentSize() const
{
    const int limit = m_secondary ? 420 : 190;
    const QFontMetrics metrics(textFont());
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, limit, 10000), Qt::TextWordWrap | Qt::AlignLeft, text());
    // The shortcut form adds gaps between its pieces and a small microphone.
    const int micExtra = m_microphoneKeys ? 40 : 0;
    const int width =
        m_microphoneKeys ? bounds.width() + micExtra : std::min(bounds.width(), limit);
    return QSize(width + 2 * (horizontalPadding + margin),
                 bounds.height() + 2 * (verticalPadding + margin));
}

QPainterPath BarTooltipWindow::outline() const
{
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(margin, margin, -margin, -margin), 6, 6);
    return card;
}

void BarTooltipWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hexColor(u"2C2730", 0.96));
    painter.drawPath(outline());

    painter.setFont(textFont());
    const QRectF area =
        card.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QColor grey = hexColor(u"9B969F");
    if (m_microphoneKeys) {
        const QFontMetricsF metrics(textFont());
        qreal x = area.left();
        auto run = [&](const QString &piece, const QColor &colour) {
            painter.setPen(colour);
            painter.drawText(QPointF(x, area.top() + metrics.ascent()), piece);
            x += metrics.horizontalAdvance(piece) + 2;
        };
        run(m_label, Qt::white);
        run(QString::fromUtf8(CaptureBarTooltips::microphoneShortcutText), grey);
        // A small microphone between the words.
        painter.setPen(QPen(grey, 0.9));
        painter.setBrush(Qt::NoBrush);
        const QRectF mic(x + 2, area.top() + 0.5, 4, 6);
        painter.drawRoundedRect(mic, 2, 2);
        painter.drawArc(QRectF(mic.left() - 1.5, mic.top() + 2, 7, 6), 180 * 16, 180 * 16);
        x += 12;
        run(*m_microphoneKeys, grey);
        return;
    }
    QTextDocument document;
    document.setDefaultFont(textFont());
    document.setDocumentMargin(0);
    document.setTextWidth(area.width() + 1);
    QString html = QStringLiteral("<span style=\"color:#ffffff\">") + m_label.toHtmlEscaped() +
                   QStringLiteral("</span>");
    if (m_secondary)
        html += QStringLiteral("<span style=\"color:#9B969F\"> · ") + m_secondary->toHtmlEscaped() +
                QStringLiteral("</span>");
    document.setHtml(html);
    painter.translate(area.topLeft());
    document.drawContents(&painter);
}

} // namespace tollix
