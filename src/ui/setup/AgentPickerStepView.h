#pragma once

#include "ui/kit/KitButton.h"
#include "ui/setup/AgentPicker.h"
#include "ui/setup/AgentSetupGuideView.h"

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QScrollArea;

namespace tollix {

class ContinueButton;
class KitProgressBar;
class OnboardingCard;

// The agent picker's widget: the scan status bar with Refresh, the grid of
// agent tiles, the continue button and the way on without an agent; an
// agent that cannot be used opens its setup guide. Scans when first shown.
class AgentPickerStepView final : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void(const QString &)> copyText;
        std::function<void(const QUrl &)> openUrl;
    };

    // Takes the picker (its parent becomes this view).
    AgentPickerStepView(AgentPicker *picker, Hooks hooks, QWidget *parent = nullptr);

    AgentPicker &picker() const { return *m_picker; }
    KitButton *refreshButton() const { return m_refresh; }
    ContinueButton *continueButton() const { return m_continue; }
    KitButton *skipButton() const { return m_skip; }
    QLabel *scanStatus() const { return m_status; }
    // The tile of an agent, while shown.
    OnboardingCard *tile(const QString &agentID) const { return m_tiles.value(agentID); }
    AgentSetupGuideView *guideView() const { return m_guide; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    OnboardingCard *makeTile(const AgentCLI &agent);
    void showGuidance();

    AgentPicker *m_picker;
    Hooks m_hooks;
    bool m_appeared = false;
    QLabel *m_status = nullptr;
    KitButton *m_refresh = nullptr;
    KitProgressBar *m_spinner = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_grid = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    QHash<QString, OnboardingCard *> m_tiles;
    ContinueButton *m_continue = nullptr;
    KitButton *m_skip = nullptr;
    QPointer<AgentSetupGuideView> m_guide;
};

} // namespace tollix
