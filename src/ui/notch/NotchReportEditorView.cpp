#include "ui/notch/NotchReportEditorView.h"

#include "app/library/CaptureLibrary.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitText.h"
#include "ui/kit/Palette.h"
#include "ui/kit/PlainWidgets.h"
#include "ui/notch/EvidencePreviewView.h"
#include "ui/notch/NotchReviewModel.h"
#include "ui/notch/NotchSymbols.h"
#include "ui/report/BusyIndicator.h"
#include "ui/report/PlainTextField.h"
#include "ui/report/StepList.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tollix {

namespace {

QColor white(double alpha)
{
    return QColor(255, 255, 255, int(alpha * 255 + 0.5));
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel *heading(const QString &text)
{
    QFont font = pixelFont(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return plainLabel(text.toUpper(), font, white(0.5));
}

// The report's chips: small capsules of type, severity and confidence.
class ChipRow final : public QWidget
{
public:
    void setChips(const QList<NotchReportEditor::Chip> &chips)
    {
        if (chips == m_chips)
            return;
        m_chips = chips;
        setFixedHeight(m_chips.isEmpty() ? 0 : 18);
        setVisible(!m_chips.isEmpty());
        update();
    }
    const QList<NotchReportEditor::Chip> &chips() const { return m_chips; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = pixelFont(10, QFont::Medium);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        double x = 0;
        for (const NotchReportEditor::Chip &chip : m_chips) {
            const double width = metrics.horizontalAdvance(chip.text) + 14;
            const double height = metrics.height() + 4;
            const QRectF box(x, (this->height() - height) / 2, width, height);
            painter.setPen(Qt::NoPen);
            painter.setBrush(chip.fill);
            painter.drawRoundedRect(box, height / 2, height / 2);
            painter.setPen(white(0.85));
            KitText::draw(painter, box, Qt::AlignCenter, chip.text);
            x += width + 6;
        }
    }

private:
    QList<NotchReportEditor::Chip> m_chips;
};

// A small symbol drawn by the panel's symbol painter.
class SymbolLabel final : public QWidget
{
public:
    SymbolLabel(QString symbol, QColor color, int size)
        : m_symbol(std::move(symbol)), m_color(std::move(color))
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        NotchSymbols::draw(painter, m_symbol, QRectF(rect()), m_color);
    }

private:
    QString m_symbol;
    QColor m_color;
};

QWidget *section(QLabel *title, QWidget *content)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(title);
    if (content)
        layout->addWidget(content);
    return box;
}

} // namespace

NotchReportEditorView::NotchReportEditorView(NotchReviewModel &panel, QUuid bugID,
                                             EvidencePreview::MakePlayer makePlayer,
                                             QWidget *parent)
    : QWidget(parent), m_panel(panel), m_editor(panel, bugID), m_bugID(bugID),
      m_makePlayer(std::move(makePlayer))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(14, 14, 14, 14);
    m_layout->setSpacing(12);

    m_title = makeField(QStringLiteral("Title"), 1, 3, 15, true, 1.0, NotchField::title());
    connect(m_title, &PlainTextField::edited, this,
            [this](const QString &text) { m_editor.setTitle(text); });
    m_layout->addWidget(m_title);

    auto *chips = new ChipRow;
    m_chips = chips;
    m_layout->addWidget(m_chips);

    if (const std::optional<NotchReportEditor::Evidence> evidence = m_editor.evidence()) {
        auto *preview = new EvidencePreview(
            evidence->imageURL, evidence->videoURL, evidence->analysisWarning,
            [this] { m_editor.openAnalysisSettings(); }, m_makePlayer);
        m_evidence = new EvidencePreviewView(preview);
        m_layout->addWidget(m_evidence);
    }

    m_banner = new QWidget;
    auto *banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(0, 4, 0, 4);
    banner->setSpacing(8);
    auto *keySymbol = new SymbolLabel(QStringLiteral("key.slash"), QColor(0xFF, 0x95, 0x00), 14);
    m_bannerBusy = new BusyIndicator(14);
    m_bannerText = plainLabel(QString(), pixelFont(12, QFont::Normal), white(0.62));
    // A kit button in the dark panel's colours, as the panel's other
    // buttons are.
    m_connectButton = new KitButton(QStringLiteral("Connect AI…"), KitButton::Role::primary);
    m_connectButton->setTint(Palette::white12());
    m_connectButton->setInk(Palette::white());
    m_connectButton->setFont(pixelFont(11, QFont::Normal));
    connect(m_connectButton, &KitButton::clicked, this,
            [this] { m_editor.openAnalysisSettings(); });
    banner->addWidget(keySymbol);
    banner->addWidget(m_bannerBusy);
    banner->addWidget(m_bannerText);
    banner->addWidget(m_connectButton);
    banner->addStretch(1);
    keySymbol->setObjectName(QStringLiteral("bannerKey"));
    m_layout->addWidget(m_banner);

    const QFont body = pixelFont(12, QFont::Normal);
    m_summary =
        makeField(QStringLiteral("Describe it…"), 2, 6, 12, false, 0.85, NotchField::summary());
    connect(m_summary, &PlainTextField::edited, this,
            [this](const QString &text) { m_editor.setSummary(text); });
    m_summaryHeading = heading(QStringLiteral("Summary"));
    m_summarySection = section(m_summaryHeading, m_summary);
    m_layout->addWidget(m_summarySection);

    m_stepsHeading = heading(QString());
    auto *stepsBox = new QWidget;
    m_stepRows = new QVBoxLayout(stepsBox);
    m_stepRows->setContentsMargins(0, 0, 0, 0);
    m_stepRows->setSpacing(3);
    m_stepsSection = section(m_stepsHeading, stepsBox);
    auto *add = new KitButton(QStringLiteral("+ Add"), KitButton::Role::borderless);
    add->setSurface(KitButton::Surface::dark);
    add->setInk(white(0.5));
    add->setFont(pixelFont(11, QFont::Normal));
    add->setFixedHeight(18);
    add->setFocusPolicy(Qt::TabFocus);
    add->setAccessibleName(QStringLiteral("Add"));
    connect(add, &KitButton::clicked, this, [this] { m_editor.addStep(); });
    static_cast<QVBoxLayout *>(m_stepsSection->layout())->addWidget(add, 0, Qt::AlignLeft);
    m_layout->addWidget(m_stepsSection);

    m_expected = makeField(QString(), 1, 5, 12, false, 0.85, NotchField::expected());
    connect(m_expected, &PlainTextField::edited, this,
            [this](const QString &text) { m_editor.setExpectedBehavior(text); });
    m_expectedHeading = heading(QString());
    m_expectedSection = section(m_expectedHeading, m_expected);
    m_layout->addWidget(m_expectedSection);

    m_actual = makeField(QString(), 1, 5, 12, false, 0.85, NotchField::actual());
    connect(m_actual, &PlainTextField::edited, this,
            [this](const QString &text) { m_editor.setActualBehavior(text); });
    m_actualHeading = heading(QString());
    m_actualSection = section(m_actualHeading, m_actual);
    m_layout->addWidget(m_actualSection);

    m_said = plainLabel(QString(), body, white(0.85));
    m_said->setWordWrap(true);
    m_saidSection = section(heading(QStringLiteral("You said")), m_said);
    m_layout->addWidget(m_saidSection);
    m_layout->addStretch(1);

    connect(&m_panel, &NotchReviewModel::changed, this, &NotchReportEditorView::refresh);
    connect(&m_panel, &NotchReviewModel::focusChanged, this, &NotchReportEditorView::followFocus);
    refresh();
}

NotchReportEditorView::~NotchReportEditorView()
{
    // Fields going away with the view do not count as the user leaving them.
    m_refreshing = true;
}

PlainTextField *NotchReportEditorView::makeField(const QString &placeholder, int minimumLines,
                                                 int maximumLines, int pointSize, bool semibold,
                                                 double alpha, NotchField focusValue)
{
    auto *field = new PlainTextField(placeholder, minimumLines, maximumLines);
    field->setFont(pixelFont(pointSize, semibold ? QFont::DemiBold : QFont::Normal));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, white(alpha));
    palette.setColor(QPalette::PlaceholderText, white(0.3));
    palette.setColor(QPalette::Highlight, white(0.3));
    field->setPalette(palette);
    field->installEventFilter(this);
    m_fields.append({field, focusValue});
    styleField(field, false);
    return field;
}

void NotchReportEditorView::styleField(PlainTextField *field, bool focused)
{
    // A field past its largest number of lines scrolls; its bar is a thin
    // light handle on the dark panel.
    static const QString scrollBar = QStringLiteral(
        " QScrollBar:vertical { background: transparent; width: 6px; margin: 0px; }"
        " QScrollBar::handle:vertical { background: rgba(255,255,255,64); border-radius: 3px;"
        " min-height: 12px; }"
        " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
        " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
    const QString sheet =
        (focused ? QStringLiteral("QPlainTextEdit { background: rgba(255,255,255,31);"
                                  " border: none; border-radius: 6px;"
                                  " padding: 4px 6px; }")
                 : QStringLiteral("QPlainTextEdit { background: transparent;"
                                  " border: none; padding: 0px; }")) +
        scrollBar;
    if (field->styleSheet() != sheet)
        field->setStyleSheet(sheet);
}

std::optional<NotchField> NotchReportEditorView::fieldValue(QObject *watched) const
{
    for (const auto &[field, value] : m_fields) {
        if (field == watched)
            return value;
    }
    return std::nullopt;
}

PlainTextField *NotchReportEditorView::field(const NotchField &value) const
{
    for (const auto &[field, fieldValue] : m_fields) {
        if (fieldValue == value)
            return field;
    }
    return nullptr;
}

bool NotchReportEditorView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        growToContent();
    return handled;
}

void NotchReportEditorView::growToContent()
{
    // The fields grow with their text once they know their width. The
    // column's scroll area follows a taller editor only when the request
    // reaches it, which it does not while the panel is hidden; an editor
    // never stays shorter than its content, or the sections below the
    // evidence tile would be squeezed into it.
    m_layout->activate();
    const int needed = m_layout->totalMinimumSize().height();
    if (height() < needed)
        resize(width(), needed);
}

bool NotchReportEditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_refreshing)
        return QWidget::eventFilter(watched, event);
    const std::optional<NotchField> value = fieldValue(watched);
    if (!value)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_panel.setFocus(*value);
        break;
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
            m_panel.focus() == *value)
            m_panel.setFocus(std::nullopt);
        break;
    case QEvent::KeyPress: {
        // Return confirms the field; Shift+Return or Alt+Return breaks the line.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool lineBreak = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier);
        if ((returnKey && !lineBreak) || key->key() == Qt::Key_Escape) {
            static_cast<QWidget *>(watched)->clearFocus();
            if (m_panel.focus() == *value)
                m_panel.setFocus(std::nullopt);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void NotchReportEditorView::followFocus()
{
    const std::optional<NotchField> &focus = m_panel.focus();
    refresh();
    m_refreshing = true;
    if (focus) {
        if (PlainTextField *wanted = field(*focus); wanted && !wanted->hasFocus()) {
            wanted->window()->activateWindow();
            wanted->setFocus(Qt::OtherFocusReason);
        }
    } else {
        for (const auto &[field, value] : m_fields) {
            if (field->hasFocus())
                field->clearFocus();
        }
    }
    m_refreshing = false;
    for (const auto &[field, value] : m_fields)
        styleField(field, focus == value);
    for (qsizetype i = 0; i < m_removeButtons.size(); ++i)
        m_removeButtons.at(i)->setVisible(focus == NotchField::step(i));
}

void NotchReportEditorView::rebuildSteps(qsizetype count)
{
    m_refreshing = true;
    for (PlainTextField *step : std::as_const(m_steps)) {
        if (step->hasFocus())
            step->clearFocus();
    }
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(),
                                  [](const auto &entry) { return entry.second.isStep(); }),
                   m_fields.end());
    while (QLayoutItem *item = m_stepRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_steps.clear();
    m_removeButtons.clear();
    for (qsizetype i = 0; i < count; ++i) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        QLabel *number =
            plainLabel(StepList::numberLabel(i), pixelFont(12, QFont::DemiBold), white(0.5));
        layout->addWidget(number, 0, Qt::AlignTop);
        PlainTextField *step = makeField(QStringLiteral("Describe this step…"), 1, 4, 12, false,
                                         0.85, NotchField::step(i));
        connect(step, &PlainTextField::edited, this,
                [this, i](const QString &text) { m_editor.setStep(i, text); });
        layout->addWidget(step, 1);
        auto *remove = new KitButton(QString(), KitButton::Role::borderless);
        remove->setSurface(KitButton::Surface::dark);
        remove->setToolTip(QStringLiteral("Remove this step"));
        remove->setAccessibleName(QStringLiteral("Remove this step"));
        remove->setSymbol(QStringLiteral("xmark.circle.fill"));
        remove->setInk(white(0.38));
        remove->setIconSize(QSize(12, 12));
        remove->setFixedSize(16, 16);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setVisible(false);
        connect(remove, &KitButton::clicked, this, [this, i] { m_editor.removeStep(i); });
        layout->addWidget(remove, 0, Qt::AlignTop);
        m_stepRows->addWidget(row);
        m_steps.append(step);
        m_removeButtons.append(remove);
    }
    m_refreshing = false;
}

QStringList NotchReportEditorView::headings() const
{
    QStringList shown;
    for (auto [box, title] :
         {std::pair{m_summarySection, m_summaryHeading}, std::pair{m_stepsSection, m_stepsHeading},
          std::pair{m_expectedSection, m_expectedHeading},
          std::pair{m_actualSection, m_actualHeading}}) {
        if (!box->isHidden())
            shown.append(title->text());
    }
    if (!m_saidSection->isHidden())
        shown.append(QStringLiteral("YOU SAID"));
    return shown;
}

std::optional<QString> NotchReportEditorView::bannerText() const
{
    if (m_banner->isHidden())
        return std::nullopt;
    return m_bannerText->text();
}

void NotchReportEditorView::refresh()
{
    if (!m_panel.collaborators().library.bugInPlace(m_bugID))
        return;
    const BugCapture capture = m_editor.capture();
    const BugReport report = m_editor.report();
    const ReportEditorModel::Labels labels = NotchReportEditor::labels(report.reportType);

    m_title->showText(report.title);
    static_cast<ChipRow *>(m_chips)->setChips(NotchReportEditor::chips(capture));

    const bool banner = m_editor.showsBanner();
    m_banner->setVisible(banner);
    if (banner) {
        const bool noProvider = capture.status.state() == BugStatus::State::waitingForProvider;
        m_banner->findChild<QWidget *>(QStringLiteral("bannerKey"))->setVisible(noProvider);
        m_bannerBusy->setVisible(!noProvider);
        m_connectButton->setVisible(noProvider);
        m_bannerText->setText(noProvider ? QStringLiteral("No AI provider connected")
                                         : NotchReportEditor::progressText(capture));
    }

    using Section = NotchReportEditor::Section;
    m_summarySection->setVisible(!banner && m_editor.showsSection(Section::summary));
    m_summary->showText(report.summary);

    if (m_steps.size() != report.reproductionSteps.size())
        rebuildSteps(report.reproductionSteps.size());
    m_stepsHeading->setText(labels.steps.toUpper());
    m_stepsSection->setVisible(!banner && m_editor.showsSection(Section::steps));
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        // A step being typed keeps its text as typed, marker included.
        if (!m_steps.at(i)->hasFocus())
            m_steps.at(i)->showText(m_editor.step(i));
    }

    m_expectedHeading->setText(labels.expected.toUpper());
    m_expected->setPlaceholderText(labels.expected);
    m_expectedSection->setVisible(!banner && m_editor.showsSection(Section::expected));
    m_expected->showText(report.expectedBehavior);

    m_actualHeading->setText(labels.actual.toUpper());
    m_actual->setPlaceholderText(labels.actual);
    m_actualSection->setVisible(!banner && m_editor.showsSection(Section::actual));
    m_actual->showText(report.actualBehavior);

    const std::optional<QString> said = NotchReportEditor::transcript(capture);
    m_saidSection->setVisible(said.has_value());
    m_said->setText(said.value_or(QString()));

    const std::optional<NotchField> &focus = m_panel.focus();
    for (const auto &[field, value] : m_fields)
        styleField(field, focus == value);
    for (qsizetype i = 0; i < m_removeButtons.size(); ++i)
        m_removeButtons.at(i)->setVisible(focus == NotchField::step(i));
}

} // namespace tollix
