#pragma once

#include "ui/notch/EvidencePreview.h"
#include "ui/notch/NotchField.h"
#include "ui/notch/NotchReportEditor.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace tollix {

class EvidencePreviewView;
class KitButton;
class NotchReviewModel;
class PlainTextField;

// The review panel's right column for one capture: the report as it will
// read, every text an editable field, each edit written into the capture at
// once. Made afresh for every capture shown; follows model changes in place
// so typing keeps its caret.
class NotchReportEditorView final : public QWidget
{
    Q_OBJECT

public:
    NotchReportEditorView(NotchReviewModel &panel, QUuid bugID,
                          EvidencePreview::MakePlayer makePlayer, QWidget *parent = nullptr);
    ~NotchReportEditorView() override;

    NotchReportEditor &editor() { return m_editor; }
    QUuid bugID() const { return m_bugID; }
    PlainTextField *titleField() const { return m_title; }
    PlainTextField *field(const NotchField &field) const;
    EvidencePreviewView *evidenceTile() const { return m_evidence; }
    // The section headings shown now, as they read ("SUMMARY", ...).
    QStringList headings() const;
    // The processing banner's text while it shows.
    std::optional<QString> bannerText() const;

    // Shows the capture as the model holds it now.
    void refresh();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlainTextField *makeField(const QString &placeholder, int minimumLines, int maximumLines,
                              int pointSize, bool semibold, double alpha, NotchField focusValue);
    void followFocus();
    void rebuildSteps(qsizetype count);
    void growToContent();
    void styleField(PlainTextField *field, bool focused);
    std::optional<NotchField> fieldValue(QObject *watched) const;

    NotchReviewModel &m_panel;
    NotchReportEditor m_editor;
    QUuid m_bugID;
    EvidencePreview::MakePlayer m_makePlayer;
    QVBoxLayout *m_layout = nullptr;
    PlainTextField *m_title = nullptr;
    QWidget *m_chips = nullptr;
    EvidencePreviewView *m_evidence = nullptr;
    QWidget *m_banner = nullptr;
    QWidget *m_bannerBusy = nullptr;
    QLabel *m_bannerText = nullptr;
    KitButton *m_connectButton = nullptr;
    QWidget *m_summarySection = nullptr;
    QLabel *m_summaryHeading = nullptr;
    PlainTextField *m_summary = nullptr;
    QWidget *m_stepsSection = nullptr;
    QLabel *m_stepsHeading = nullptr;
    QVBoxLayout *m_stepRows = nullptr;
    QList<PlainTextField *> m_steps;
    QList<QWidget *> m_removeButtons;
    QWidget *m_expectedSection = nullptr;
    QLabel *m_expectedHeading = nullptr;
    PlainTextField *m_expected = nullptr;
    QWidget *m_actualSection = nullptr;
    QLabel *m_actualHeading = nullptr;
    PlainTextField *m_actual = nullptr;
    QWidget *m_saidSection = nullptr;
    QLabel *m_said = nullptr;
    QList<std::pair<PlainTextField *, NotchField>> m_fields;
    bool m_refreshing = false;
};

} // namespace tollix
