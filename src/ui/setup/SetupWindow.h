#pragma once

#include "ui/settings/AmpConnectSheet.h"
#include "ui/setup/AgentPicker.h"
#include "ui/setup/OnboardingFlow.h"
#include "ui/setup/SetupSources.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace tollix {

class SetupPort;
class OnboardingHoverButton;
namespace platform {
class TimerSource;
}

// The "Set Up Tollix" window: the onboarding flow's current step inside a
// fixed frame, with Back over its top-left corner. Each opening starts
// afresh from the settings; closing it any other way than finishing leaves
// the settings as they were.
class SetupWindow final : public QWidget
{
    Q_OBJECT

public:
    // What the steps reach outside the model.
    struct Environment
    {
        platform::TimerSource *timers = nullptr;
        std::function<void(const QString &)> copyText;
        // Shows the Amp connect sheet; done runs when the user finished.
        std::function<void(std::function<void()> done)> connectAmp;
        std::function<void(const QUrl &)> openUrl;
        AgentPicker::Services agents;
    };

    SetupWindow(SetupSources sources, Environment environment, QWidget *parent = nullptr);
    ~SetupWindow() override;

    // The real clipboard, browser, timers and agent checks, and the Amp
    // sheets makeAmpSheet makes.
    static Environment standardEnvironment(AmpConnectSheet::Maker makeAmpSheet);

    OnboardingFlow *flow() const { return m_flow; }
    QWidget *stepView() const { return m_stepView; }
    OnboardingHoverButton *backButton() const { return m_back; }

    // A request to show step, after the window came up.
    void showStep(OnboardingStep step);
    // Starts over from the settings, as an opening does.
    void restart();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildStep();
    QWidget *makeStepView(OnboardingStep step);
    void fitToStep();

    SetupSources m_sources;
    Environment m_environment;
    QPointer<OnboardingFlow> m_flow;
    QPointer<QWidget> m_stepView;
    OnboardingHoverButton *m_back = nullptr;
    bool m_needsRestart = true;
};

} // namespace tollix
