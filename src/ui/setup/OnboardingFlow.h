#pragma once

#include "model/NewProjectChoices.h"
#include "model/OnboardingStep.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QVariant>

#include <optional>

namespace tollix {

class AppSettings;

// The setup window's walk through its steps: which step shows, where Back
// leads, the remote fix chosen on the way, and what finishing writes. The
// window shows it and hands the steps' outcomes to it. Lives as long as one
// opening of the window; main thread.
class OnboardingFlow final : public QObject
{
    Q_OBJECT

public:
    // Starts at initialStep with nothing to go back to; reaching the
    // permissions step is remembered in the settings.
    OnboardingFlow(AppSettings &settings, OnboardingStep initialStep, QObject *parent = nullptr);

    // Where a fresh opening starts: permissions once the user reached them
    // without finishing, else the fix hand-off.
    static OnboardingStep openingStep(const AppSettings &settings);
    // The step a request names by its index; anything else (no number,
    // out of range) is the fix hand-off.
    static OnboardingStep stepForIndex(const QVariant &index);
    // The content's size on a step: 820 × 518, but on permissions the height
    // is the step's own (none here).
    static int contentWidth() { return 820; }
    static std::optional<int> contentHeight(OnboardingStep step);

    OnboardingStep step() const { return m_step; }
    OnboardingStep initialStep() const { return m_initialStep; }
    const QList<OnboardingStep> &history() const { return m_history; }
    const std::optional<RemoteFixChoice> &remoteFix() const { return m_remoteFix; }
    bool isFinished() const { return m_finished; }

    // A request to show a step. One naming the step the window already
    // started from changes nothing; another empties the history and jumps.
    void setInitialStep(OnboardingStep step);

    // Where Back leads: the last step of the history, else the step's fixed
    // predecessor; none on the fix hand-off with an empty history.
    std::optional<OnboardingStep> previousStep() const;
    bool showsBack() const;
    void goBack();

    // The steps' outcomes.
    void chooseRemote(const RemoteFixChoice &choice);
    void chooseLocal();
    void skipFixHandoff();
    void agentChosen();
    // Goes on to the project without an agent for the analysis.
    void agentSkipped();
    void projectDone();
    // Marks setup complete, forgets the permissions step and asks the
    // window to close.
    void finish();

signals:
    void stepChanged(OnboardingStep step);
    // The window closes.
    void finished();

private:
    void go(OnboardingStep target);
    void setStep(OnboardingStep step);

    AppSettings &m_settings;
    OnboardingStep m_initialStep;
    OnboardingStep m_step;
    QList<OnboardingStep> m_history;
    std::optional<RemoteFixChoice> m_remoteFix;
    bool m_finished = false;
};

} // namespace tollix
