#pragma once

#include "ui/kit/KitButton.h"
#include "ui/setup/PermissionsStep.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tollix {

class ContinueButton;

// The permissions step's widget: heading, one row per facility, the privacy
// note and the finish button with its warning. Refreshes while shown.
class PermissionsStepView final : public QWidget
{
    Q_OBJECT

public:
    // Takes the step (its parent becomes this view).
    explicit PermissionsStepView(PermissionsStep *step, QWidget *parent = nullptr);

    PermissionsStep &step() const { return *m_step; }
    ContinueButton *finishButton() const { return m_finish; }
    QLabel *warning() const { return m_warning; }
    // The row widgets, in kind order.
    const QList<QWidget *> &rowWidgets() const { return m_rows; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    PermissionsStep *m_step;
    QLabel *m_summary = nullptr;
    QLabel *m_hotKeyNote = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<QWidget *> m_rows;
    ContinueButton *m_finish = nullptr;
    QLabel *m_warning = nullptr;
};

// One facility: status symbol, title (with the "required" badge on the
// screen's row), explanation and, while it is missing, "Check Again".
class PermissionRowView final : public QWidget
{
    Q_OBJECT

public:
    PermissionRowView(const PermissionRow &row, QWidget *parent = nullptr);

    const PermissionRow &row() const { return m_row; }
    KitButton *button() const { return m_button; }
    QLabel *badge() const { return m_badge; }

signals:
    void checkAgain();

private:
    PermissionRow m_row;
    KitButton *m_button = nullptr;
    QLabel *m_badge = nullptr;
};

} // namespace tollix
