#pragma once

#include <QDialog>
#include <QStringList>

class QPushButton;
class QVBoxLayout;

namespace tollix {

class MutedErrorsSheet;

// The muted errors sheet's window: the list with an Unmute per key, Unmute
// all, and Done, which Return presses.
class MutedErrorsSheetView final : public QDialog
{
    Q_OBJECT

public:
    // Takes the sheet (its parent becomes this view).
    explicit MutedErrorsSheetView(MutedErrorsSheet *sheet, QWidget *parent = nullptr);

    MutedErrorsSheet &sheet() const { return *m_sheet; }
    QPushButton *unmuteAllButton() const { return m_unmuteAll; }
    QPushButton *doneButton() const { return m_done; }
    // The Unmute button of key, if listed.
    QPushButton *unmuteButton(const QString &key) const;
    // The listed keys, top to bottom.
    const QStringList &shownKeys() const { return m_shown; }

    void refresh();

protected:
    void reject() override;

private:
    QWidget *row(const QString &key, const QString &kind, const QString &detail);

    MutedErrorsSheet *m_sheet;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QStringList m_shown;
    QPushButton *m_unmuteAll = nullptr;
    QPushButton *m_done = nullptr;
};

} // namespace tollix
