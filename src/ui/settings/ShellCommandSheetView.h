#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tollix {

class ShellCommandSheet;

// The shell command sheet's window: a command field, the folder with its
// chooser, Cancel and Save (Return). Loads the active project when shown.
class ShellCommandSheetView final : public QDialog
{
    Q_OBJECT

public:
    // Takes the sheet (its parent becomes this view).
    explicit ShellCommandSheetView(ShellCommandSheet *sheet, QWidget *parent = nullptr);

    ShellCommandSheet &sheet() const { return *m_sheet; }
    QLineEdit *commandField() const { return m_command; }
    QLabel *folderLabel() const { return m_folder; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    ShellCommandSheet *m_sheet;
    bool m_loaded = false;
    QLabel *m_subtitle = nullptr;
    QLineEdit *m_command = nullptr;
    QLabel *m_folder = nullptr;
    QPushButton *m_choose = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace tollix
