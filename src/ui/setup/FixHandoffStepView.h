#pragma once

#include "ui/kit/KitButton.h"
#include "ui/setup/FixHandoffStep.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace tollix {

class ContinueButton;
class OnboardingCard;

// The fix hand-off step's widget: two path cards, the panel of the chosen
// path (both panels keep their place, so the footer never moves) and the
// footer. Shows a FixHandoffStep and forwards clicks to it.
class FixHandoffStepView final : public QWidget
{
    Q_OBJECT

public:
    // Takes the step (its parent becomes this view).
    explicit FixHandoffStepView(FixHandoffStep *step, QWidget *parent = nullptr);

    FixHandoffStep &step() const { return *m_step; }
    OnboardingCard *remoteCard() const { return m_remoteCard; }
    OnboardingCard *localCard() const { return m_localCard; }
    OnboardingCard *ampRow() const { return m_ampRow; }
    OnboardingCard *copyRow() const { return m_copyRow; }
    QWidget *repositoryCard() const { return m_repositoryCard; }
    QLineEdit *repositoryField() const { return m_repository; }
    ContinueButton *continueButton() const { return m_continue; }
    KitButton *skipButton() const { return m_skip; }
    QLabel *ampStatus() const { return m_ampStatus; }
    QLabel *connectPill() const { return m_connectPill; }
    QLabel *copyPill() const { return m_copyPill; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    OnboardingCard *pathCard(OnboardingFixPath path, const QString &symbol, const QString &title,
                             const QString &description);
    QWidget *remotePanel();
    QWidget *localPanel();

    FixHandoffStep *m_step;
    bool m_appeared = false;
    OnboardingCard *m_remoteCard = nullptr;
    OnboardingCard *m_localCard = nullptr;
    QStackedWidget *m_panels = nullptr;
    OnboardingCard *m_ampRow = nullptr;
    QLabel *m_ampStatus = nullptr;
    QLabel *m_connectPill = nullptr;
    QWidget *m_repositoryCard = nullptr;
    QLineEdit *m_repository = nullptr;
    OnboardingCard *m_copyRow = nullptr;
    QLabel *m_copyPill = nullptr;
    ContinueButton *m_continue = nullptr;
    KitButton *m_skip = nullptr;
};

} // namespace tollix
