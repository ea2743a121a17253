#pragma once

#include "ui/setup/AgentSetupGuide.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

namespace tollix {

class ContinueButton;
class OnboardingCard;

// The setup guide's sheet: three numbered steps (the setup page, the
// install and sign-in commands with their copy boxes, and coming back to
// press Refresh).
class AgentSetupGuideView final : public QDialog
{
    Q_OBJECT

public:
    // Takes the guide (its parent becomes this view).
    AgentSetupGuideView(AgentSetupGuide *guide, std::function<void(const QUrl &)> openUrl,
                        QWidget *parent = nullptr);

    AgentSetupGuide &guide() const { return *m_guide; }
    OnboardingCard *commandBox() const { return m_commandBox; }
    QLabel *copyLabel() const { return m_copyLabel; }
    // The install command's box; none for an agent that was found.
    OnboardingCard *installBox() const { return m_installBox; }
    QLabel *installCopyLabel() const { return m_installCopyLabel; }
    QLabel *link() const { return m_link; }
    ContinueButton *gotItButton() const { return m_gotIt; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *numberedStep(int number, const QString &title, QWidget *content);
    // A box that shows command and copies it when clicked; its "Copy" label
    // goes to copyLabel.
    static OnboardingCard *commandBox(const QString &command, const QString &name,
                                      QLabel **copyLabel);
    void refresh();

    AgentSetupGuide *m_guide;
    std::function<void(const QUrl &)> m_openUrl;
    OnboardingCard *m_commandBox = nullptr;
    QLabel *m_copyLabel = nullptr;
    OnboardingCard *m_installBox = nullptr;
    QLabel *m_installCopyLabel = nullptr;
    QLabel *m_link = nullptr;
    ContinueButton *m_gotIt = nullptr;
};

} // namespace tollix
