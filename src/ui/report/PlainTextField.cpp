#include "ui/report/PlainTextField.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QTextBlock>

#include <algorithm>

namespace tollix {

PlainTextField::PlainTextField(const QString &placeholder, int minimumLines, int maximumLines,
                               QWidget *parent)
    : QPlainTextEdit(parent), m_minimumLines(minimumLines), m_maximumLines(maximumLines)
{
    setPlaceholderText(placeholder);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(1);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!m_showing)
            emit edited(toPlainText());
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &PlainTextField::fitHeight);
    fitHeight();
}

void PlainTextField::showText(const QString &text)
{
    if (toPlainText() == text)
        return;
    m_showing = true;
    setPlainText(text);
    m_showing = false;
}

void PlainTextField::setLineRange(int minimumLines, int maximumLines)
{
    m_minimumLines = minimumLines;
    m_maximumLines = maximumLines;
    fitHeight();
}

void PlainTextField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // A new width wraps the text into another number of lines.
    fitHeight();
}

void PlainTextField::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void PlainTextField::fitHeight()
{
    // With wrapping, the document's size counts visual lines.
    const int lines =
        std::clamp(static_cast<int>(document()->size().height()), m_minimumLines, m_maximumLines);
    const int height = lines * fontMetrics().lineSpacing() +
                       2 * static_cast<int>(document()->documentMargin()) +
                       contentsMargins().top() + contentsMargins().bottom() + 4;
    setVerticalScrollBarPolicy(static_cast<int>(document()->size().height()) > m_maximumLines
                                   ? Qt::ScrollBarAsNeeded
                                   : Qt::ScrollBarAlwaysOff);
    if (height != this->height())
        setFixedHeight(height);
}

} // namespace tollix
