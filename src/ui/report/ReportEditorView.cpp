#include "ui/report/ReportEditorView.h"

#include "app/library/CaptureLibrary.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitPicker.h"
#include "ui/report/PlainTextField.h"
#include "ui/report/ReportChips.h"
#include "ui/report/ReportStyle.h"
#include "ui/report/ReportWidgets.h"
#include "ui/report/StepsViews.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tollix {

using ReportStyle::TextStyle;

namespace {

QString capitalised(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

ReportEditorView::ReportEditorView(const CaptureLibrary &library, BugEditsController &edits,
                                   QUuid bugID, QWidget *parent)
    : QWidget(parent), m_editor(library, edits, bugID), m_outcome(new OutcomeBannerView(this)),
      m_titleLabel(ReportStyle::selectableLabel({}, TextStyle::title3, ReportStyle::primary(),
                                                QFont::DemiBold, this)),
      m_titleField(new PlainTextField(QStringLiteral("Title"), 1, 3, this)),
      m_editButton(new KitButton({}, KitButton::Role::borderless, this)),
      m_chips(new ChipRowView(this)), m_pickers(new QWidget(this)),
      m_typePicker(new KitPicker(m_pickers)), m_severityPicker(new KitPicker(m_pickers)),
      m_stepsReadout(new StepsReadoutView(this)),
      m_uncertainty(new RoundedPanel(reportTintColor(ReportTint::orange, 0.08), 6, this)),
      m_uncertaintyText(ReportStyle::selectableLabel({}, TextStyle::caption))
{
    auto *card = new QVBoxLayout(this);
    card->setContentsMargins(14, 14, 14, 14);
    card->setSpacing(12);
    card->addWidget(m_outcome);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_titleField->setFont(ReportStyle::font(TextStyle::title3, QFont::DemiBold));
    connect(m_titleField, &PlainTextField::edited, &m_editor,
            [this](const QString &text) { m_editor.setTitle(text); });
    titleRow->addWidget(m_titleLabel, 1, Qt::AlignTop);
    titleRow->addWidget(m_titleField, 1, Qt::AlignTop);
    m_editButton->setFont(ReportStyle::font(TextStyle::callout));
    m_editButton->setFocusPolicy(Qt::NoFocus);
    connect(m_editButton, &KitButton::clicked, &m_editor, &ReportEditorModel::toggleEditing);
    titleRow->addWidget(m_editButton, 0, Qt::AlignTop);
    card->addLayout(titleRow);
    card->addWidget(m_chips);

    auto *pickerRow = new QHBoxLayout(m_pickers);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(10);
    for (ReportType type : allReportTypes())
        m_typePicker->addItem(capitalised(toText(type)), QVariant::fromValue(int(type)));
    for (BugSeverity severity : allBugSeverities())
        m_severityPicker->addItem(capitalised(toText(severity)),
                                  QVariant::fromValue(int(severity)));
    m_typePicker->setFixedWidth(150 - 40);
    m_severityPicker->setFixedWidth(160 - 56);
    pickerRow->addWidget(ReportStyle::label(QStringLiteral("Type"), TextStyle::callout));
    pickerRow->addWidget(m_typePicker);
    pickerRow->addWidget(ReportStyle::label(QStringLiteral("Severity"), TextStyle::callout));
    pickerRow->addWidget(m_severityPicker);
    pickerRow->addStretch(1);
    connect(m_typePicker, &QComboBox::activated, this, [this](int index) {
        m_editor.setReportType(static_cast<ReportType>(m_typePicker->itemData(index).toInt()));
    });
    connect(m_severityPicker, &QComboBox::activated, this, [this](int index) {
        m_editor.setSeverity(static_cast<BugSeverity>(m_severityPicker->itemData(index).toInt()));
    });
    card->addWidget(m_pickers);

    card->addWidget(makeField(m_summary, 2, 8, &ReportFieldEditor::setSummary));
    m_summaryField = m_summary.editor;

    card->addWidget(m_stepsReadout);
    m_stepsEditor = new StepsEditorView(
        [this] { return m_editor.report().reproductionSteps; },
        [this](const QList<QString> &steps) { m_editor.setReproductionSteps(steps); }, this);
    card->addWidget(m_stepsEditor);

    auto *behaviour = new QHBoxLayout;
    behaviour->setSpacing(12);
    behaviour->addWidget(makeField(m_expected, 2, 6, &ReportFieldEditor::setExpectedBehavior), 1,
                         Qt::AlignTop);
    behaviour->addWidget(makeField(m_actual, 2, 6, &ReportFieldEditor::setActualBehavior), 1,
                         Qt::AlignTop);
    card->addLayout(behaviour);
    m_expectedField = m_expected.editor;
    m_actualField = m_actual.editor;
    m_expectedLabel = m_expected.label;

    auto *notes = new QHBoxLayout(m_uncertainty);
    notes->setContentsMargins(8, 8, 8, 8);
    notes->setSpacing(6);
    notes->addWidget(ReportStyle::symbol(QStringLiteral("questionmark.diamond"),
                                         reportTintColor(ReportTint::orange), TextStyle::caption,
                                         m_uncertainty),
                     0, Qt::AlignTop);
    m_uncertaintyText->setParent(m_uncertainty);
    notes->addWidget(m_uncertaintyText, 1);
    card->addWidget(m_uncertainty);

    connect(&m_editor, &ReportEditorModel::editingChanged, this, &ReportEditorView::refresh);
    connect(&library, &CaptureLibrary::bugsChanged, this, &ReportEditorView::refresh);
    refresh();
}

QWidget *ReportEditorView::makeField(Field &field, int minimumLines, int maximumLines,
                                     void (ReportFieldEditor::*setter)(const QString &))
{
    auto *column = new QWidget(this);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    field.label = ReportStyle::label({}, TextStyle::caption2, ReportStyle::secondary(),
                                     QFont::DemiBold, column);
    field.readout = ReportStyle::selectableLabel({}, TextStyle::body, ReportStyle::primary(),
                                                 QFont::Normal, column);
    field.editor = new PlainTextField({}, minimumLines, maximumLines, column);
    field.editor->setFont(ReportStyle::font(TextStyle::body));
    connect(field.editor, &PlainTextField::edited, &m_editor,
            [this, setter](const QString &text) { (m_editor.*setter)(text); });
    stack->addWidget(field.label);
    stack->addWidget(field.readout);
    stack->addWidget(field.editor);
    stack->addStretch(1);
    return column;
}

void ReportEditorView::showField(Field &field, const QString &label, const QString &text,
                                 bool editing)
{
    field.label->setText(label.toUpper());
    field.readout->setVisible(!editing);
    field.editor->setVisible(editing);
    if (editing) {
        field.editor->setPlaceholderText(label);
        field.editor->showText(text);
        return;
    }
    field.readout->setText(ReportEditorModel::shownField(text));
    QPalette palette = field.readout->palette();
    palette.setColor(QPalette::WindowText,
                     text.isEmpty() ? ReportStyle::tertiary() : ReportStyle::primary());
    field.readout->setPalette(palette);
}

void ReportEditorView::refresh()
{
    const BugReport report = m_editor.report();
    const bool editing = m_editor.editing();
    const ReportEditorModel::Labels labels = ReportEditorModel::labels(report.reportType);

    const auto banner = ReportChips::outcomeBanner(report.outcome);
    m_outcome->setVisible(banner.has_value());
    if (banner)
        m_outcome->setContent(*banner);

    m_titleLabel->setVisible(!editing);
    m_titleField->setVisible(editing);
    if (editing)
        m_titleField->showText(report.title);
    else
        m_titleLabel->setText(ReportEditorModel::shownTitle(report.title));
    m_editButton->setText(m_editor.editButtonTitle());
    m_chips->setChips(ReportChips::chips(report));

    m_pickers->setVisible(editing);
    m_typePicker->setCurrentIndex(m_typePicker->findData(int(report.reportType)));
    m_severityPicker->setCurrentIndex(m_severityPicker->findData(int(report.severity)));

    showField(m_summary, QStringLiteral("Summary"), report.summary, editing);
    m_stepsEditor->setVisible(editing);
    m_stepsEditor->setTitle(labels.steps);
    if (editing)
        m_stepsEditor->refresh();
    m_stepsReadout->setVisible(!editing && !report.reproductionSteps.isEmpty());
    m_stepsReadout->show(report.reproductionSteps, labels.steps);
    showField(m_expected, labels.expected, report.expectedBehavior, editing);
    showField(m_actual, labels.actual, report.actualBehavior, editing);

    m_uncertainty->setVisible(!report.uncertaintyNotes.isEmpty());
    m_uncertaintyText->setText(report.uncertaintyNotes);
}

void ReportEditorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ReportStyle::quaternary(0.35));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

} // namespace tollix
