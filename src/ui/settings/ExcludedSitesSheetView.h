#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tollix {

class ExcludedSitesSheet;

// The excluded sites sheet's window: the entry field with Add, its message,
// the list with a Remove per site, and Done. Return in the field adds and
// does nothing else.
class ExcludedSitesSheetView final : public QDialog
{
    Q_OBJECT

public:
    // Takes the sheet (its parent becomes this view).
    explicit ExcludedSitesSheetView(ExcludedSitesSheet *sheet, QWidget *parent = nullptr);

    ExcludedSitesSheet &sheet() const { return *m_sheet; }
    QLineEdit *entryField() const { return m_entry; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *doneButton() const { return m_done; }
    QLabel *errorLabel() const { return m_error; }
    // The Remove button of host, if listed.
    QPushButton *removeButton(const QString &host) const;

    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    ExcludedSitesSheet *m_sheet;
    QLineEdit *m_entry = nullptr;
    QPushButton *m_add = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QStringList m_shown;
    QPushButton *m_done = nullptr;
};

} // namespace tollix
