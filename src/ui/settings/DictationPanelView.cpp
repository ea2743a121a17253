#include "ui/settings/DictationPanelView.h"

#include "model/HexColor.h"
#include "ui/kit/OverlayScrollBar.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PlainWidgets.h"
#include "ui/project/ProjectWindowState.h"
#include "ui/settings/DictationPanel.h"
#include "ui/settings/SettingRows.h"
#include "ui/settings/SettingsControls.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace tollix {

namespace {

QLabel *makeBadge()
{
    auto *badge = new QLabel;
    badge->setTextFormat(Qt::PlainText);
    badge->setFont(pixelFont(11, QFont::Medium));
    // A radius above half the height would square the capsule off.
    badge->setFixedHeight(20);
    badge->setStyleSheet(QStringLiteral("color: #65636B; background: #EEECEF; "
                                        "border-radius: 9px; padding: 0px 8px;"));
    return badge;
}

QPlainTextEdit *makeEditor()
{
    auto *editor = new QPlainTextEdit;
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    editor->setFont(mono);
    editor->setMinimumHeight(210);
    editor->setTabChangesFocus(true);
    editor->setFrameShape(QFrame::NoFrame);
    editor->document()->setDocumentMargin(8);
    editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #FBFAFB; color: #29262D; "
                                         "border: 1px solid #D8D5DB; border-radius: 8px; }"));
    // A long vocabulary scrolls with the kit's thin bar, not the style's.
    OverlayScrollBar::attach(editor, hexColor(u"29262D"));
    return editor;
}

} // namespace

DictationPanelView::DictationPanelView(DictationPanel &panel, ProjectWindowState *window,
                                       QWidget *parent)
    : QWidget(parent), m_panel(panel), m_window(window)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *card = new ProjectCard;

    auto *header = new QWidget;
    auto *headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(16, 14, 16, 14);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    QLabel *title = plainTextLabel(QStringLiteral("Dictation vocabulary"),
                                   pixelFont(13, QFont::DemiBold), hexColor(u"29262D"), header);
    markRowLabel(title);
    titles->addWidget(title);
    QLabel *subtitle = plainTextLabel(QStringLiteral("Add names, technical terms, and other "
                                                     "words that dictation should recognize."),
                                      pixelFont(12), Palette::inkSecondary(), header);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    headerLine->addLayout(titles, 1);
    m_badge = makeBadge();
    headerLine->addWidget(m_badge, 0, Qt::AlignVCenter);
    card->addRow(header);
    card->addRow(new RowDivider);

    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 12, 16, 12);
    bodyColumn->setSpacing(8);
    const QColor hintInk = hexColor(u"77727B");
    bodyColumn->addWidget(
        plainTextLabel(QStringLiteral("Enter one term per line, or separate terms with commas."),
                       pixelFont(11), hintInk, body));
    m_editor = makeEditor();
    m_editor->setObjectName(QStringLiteral("dictationVocabulary"));
    bodyColumn->addWidget(m_editor);
    m_guessedWords = plainTextLabel(QString(), pixelFont(11), hintInk, body);
    m_guessedWords->setObjectName(QStringLiteral("guessedWords"));
    m_guessedWords->setWordWrap(true);
    m_guessedWords->hide();
    bodyColumn->addWidget(m_guessedWords);
    card->addRow(body);

    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("dictationFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(
        QStringLiteral("#dictationFooter { background: #FAF9FA; border-bottom-left-radius: 9px; "
                       "border-bottom-right-radius: 9px; }"));
    footer->setMinimumHeight(55);
    auto *footerLine = new QHBoxLayout(footer);
    footerLine->setContentsMargins(16, 10, 16, 10);
    m_status = plainTextLabel(QString(), pixelFont(11), Palette::inkTertiary(), footer);
    footerLine->addWidget(m_status, 1);
    m_reset = new ProjectButton(QStringLiteral("Reset"), false);
    m_save = new ProjectButton(QStringLiteral("Save vocabulary"), true);
    m_save->setObjectName(QStringLiteral("saveVocabulary"));
    footerLine->addWidget(m_reset);
    footerLine->addWidget(m_save);
    // Inset by the card's border, which the fill would cover.
    auto *footerHolder = new QWidget;
    auto *holderColumn = new QVBoxLayout(footerHolder);
    holderColumn->setContentsMargins(1, 0, 1, 1);
    holderColumn->addWidget(footer);
    card->addRow(footerHolder);
    stack->addWidget(card);
    stack->addStretch(1);

    connect(m_editor, &QPlainTextEdit::textChanged, this,
            [this] { m_panel.setText(m_editor->toPlainText()); });
    connect(m_reset, &ProjectButton::clicked, &panel, &DictationPanel::reset);
    connect(m_save, &ProjectButton::clicked, &panel, &DictationPanel::save);
    connect(&panel, &DictationPanel::changed, this, &DictationPanelView::refresh);
    connect(&panel, &DictationPanel::editorFocusWanted, this, &DictationPanelView::focusEditor);

    panel.load();
    refresh();
    if (!m_window)
        return;
    connect(m_window, &ProjectWindowState::focusRequestChanged, this, [this] {
        if (m_window->focusRequest().target == ProjectFocusTarget::content && takePendingFocus())
            focusEditor();
    });
    // The page is not yet in its window: the editor takes the keyboard once
    // it is.
    if (takePendingFocus())
        QTimer::singleShot(0, this, &DictationPanelView::focusEditor);
}

void DictationPanelView::refresh()
{
    if (m_editor->toPlainText() != m_panel.text()) {
        const QSignalBlocker quiet(m_editor);
        m_editor->setPlainText(m_panel.text());
        m_editor->moveCursor(QTextCursor::End);
    }
    SettingRows::setText(m_badge, DictationPanel::termCount(m_panel.terms().size()));
    const QString guessed = m_panel.guessedWordsLine();
    SettingRows::setText(m_guessedWords, guessed);
    m_guessedWords->setVisible(!guessed.isEmpty());
    SettingRows::setText(m_status, m_panel.statusLine());
    m_reset->setEnabled(m_panel.isDirty());
    m_save->setEnabled(m_panel.isDirty());
}

bool DictationPanelView::takePendingFocus()
{
    const bool pending = m_window->contentFocusPending();
    m_window->setContentFocusPending(false);
    return pending;
}

void DictationPanelView::focusEditor()
{
    m_editor->setFocus(Qt::OtherFocusReason);
}

} // namespace tollix
