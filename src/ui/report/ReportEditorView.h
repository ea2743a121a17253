#pragma once

#include "ui/report/ReportEditorModel.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace tollix {

class KitButton;

class ChipRowView;
class OutcomeBannerView;
class PlainTextField;
class StepsEditorView;
class StepsReadoutView;

// The report card: read mode shows the report, edit mode edits it in place.
// Follows the capture in the model, updating its fields in place, so text
// being typed keeps its caret when the model changes.
class ReportEditorView final : public QWidget
{
    Q_OBJECT

public:
    ReportEditorView(const CaptureLibrary &library, BugEditsController &edits, QUuid bugID,
                     QWidget *parent = nullptr);

    ReportEditorModel &editorModel() { return m_editor; }
    void refresh();

    // The controls, for tests.
    PlainTextField *titleField() const { return m_titleField; }
    PlainTextField *summaryField() const { return m_summaryField; }
    PlainTextField *expectedField() const { return m_expectedField; }
    PlainTextField *actualField() const { return m_actualField; }
    QLabel *titleLabel() const { return m_titleLabel; }
    KitButton *editButton() const { return m_editButton; }
    QComboBox *typePicker() const { return m_typePicker; }
    QComboBox *severityPicker() const { return m_severityPicker; }
    StepsEditorView *stepsEditor() const { return m_stepsEditor; }
    ChipRowView *chipRow() const { return m_chips; }
    OutcomeBannerView *outcomeBanner() const { return m_outcome; }
    QLabel *expectedLabel() const { return m_expectedLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Field
    {
        QLabel *label = nullptr;
        QLabel *readout = nullptr;
        PlainTextField *editor = nullptr;
    };
    QWidget *makeField(Field &field, int minimumLines, int maximumLines,
                       void (ReportFieldEditor::*setter)(const QString &));
    static void showField(Field &field, const QString &label, const QString &text, bool editing);

    ReportEditorModel m_editor;
    OutcomeBannerView *m_outcome;
    QLabel *m_titleLabel;
    PlainTextField *m_titleField;
    KitButton *m_editButton;
    ChipRowView *m_chips;
    QWidget *m_pickers;
    QComboBox *m_typePicker;
    QComboBox *m_severityPicker;
    Field m_summary;
    StepsReadoutView *m_stepsReadout;
    StepsEditorView *m_stepsEditor;
    Field m_expected;
    Field m_actual;
    QWidget *m_uncertainty;
    QLabel *m_uncertaintyText;
    PlainTextField *m_summaryField = nullptr;
    PlainTextField *m_expectedField = nullptr;
    PlainTextField *m_actualField = nullptr;
    QLabel *m_expectedLabel = nullptr;
};

} // namespace tollix
