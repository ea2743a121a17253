#pragma once

#include "ui/trackers/TrackerConnectSheet.h"

#include <QDialog>
#include <QHash>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tollix {

class BusyIndicator;
class SettingsForm;

// The connect sheet's window: shows a TrackerConnectSheet and forwards
// what the user does to it. Loads the stored connection when shown; closing
// it ends a running sign-in.
class TrackerConnectSheetView final : public QDialog
{
    Q_OBJECT

public:
    // Takes the sheet (its parent becomes this view).
    explicit TrackerConnectSheetView(TrackerConnectSheet *sheet, QWidget *parent = nullptr);

    TrackerConnectSheet &sheet() const { return *m_sheet; }

    // Named children, for tests.
    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *disconnectButton() const { return m_disconnect; }
    QPushButton *signInButton() const { return m_signIn; }
    QLineEdit *field(TrackerConnectSheet::Field::Binding binding) const;
    QLineEdit *repositoryField() const { return m_repository; }
    QComboBox *serverPicker() const { return m_server; }
    QComboBox *containerPicker() const { return m_container; }
    QComboBox *issueTypePicker() const { return m_issueType; }
    QLabel *errorLine() const { return m_error; }
    QLabel *accountLine() const { return m_account; }
    QLabel *hintLine() const { return m_hint; }
    QAbstractButton *autoCreateSwitch() const { return m_autoCreate; }

    // Brings every control in line with the sheet.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QLineEdit *addField(TrackerConnectSheet::Field::Binding binding);
    void buildAccount(SettingsForm *form);
    void buildDestination(SettingsForm *form);

    TrackerConnectSheet *m_sheet;
    bool m_refreshing = false;

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QComboBox *m_server = nullptr;
    QHash<int, QLineEdit *> m_fields;
    // Each field's label; the texts change with the tracker and the server.
    QHash<int, QLabel *> m_fieldLabels;
    QLabel *m_helpLink = nullptr;
    QWidget *m_signInRow = nullptr;
    BusyIndicator *m_signInSpinner = nullptr;
    QLabel *m_signInStatus = nullptr;
    QPushButton *m_signIn = nullptr;
    QWidget *m_codeRow = nullptr;
    QLabel *m_code = nullptr;
    QComboBox *m_jiraSite = nullptr;
    QLabel *m_destinationTitle = nullptr;
    QLineEdit *m_repository = nullptr;
    QLineEdit *m_labels = nullptr;
    QComboBox *m_container = nullptr;
    QComboBox *m_issueType = nullptr;
    QLabel *m_hint = nullptr;
    QAbstractButton *m_autoCreate = nullptr;
    QLabel *m_footer = nullptr;
    QLabel *m_account = nullptr;
    QLabel *m_error = nullptr;
    // The two lines above, each led by its symbol.
    QWidget *m_accountLine = nullptr;
    QWidget *m_errorLine = nullptr;
    QPushButton *m_disconnect = nullptr;
    BusyIndicator *m_spinner = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_primary = nullptr;
};

} // namespace tollix
