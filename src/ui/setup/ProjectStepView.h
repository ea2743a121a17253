#pragma once

#include "ui/setup/ProjectStep.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tollix {

class ContinueButton;

// The project step's widget: the title field (Return submits), its hint and
// the continue button. Shows a ProjectStep.
class ProjectStepView final : public QWidget
{
    Q_OBJECT

public:
    // Takes the step (its parent becomes this view).
    explicit ProjectStepView(ProjectStep *step, QWidget *parent = nullptr);

    ProjectStep &step() const { return *m_step; }
    QLineEdit *titleField() const { return m_field; }
    QLabel *hint() const { return m_hint; }
    QLabel *remoteFixLine() const { return m_remoteFix; }
    ContinueButton *continueButton() const { return m_continue; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateFieldLook();

    ProjectStep *m_step;
    bool m_appeared = false;
    QLineEdit *m_field = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_remoteFix = nullptr;
    ContinueButton *m_continue = nullptr;
};

} // namespace tollix
