#include "ui/settings/BrowserErrorsPanelView.h"

#include "app/browser/BrowserCaptureController.h"
#include "storage/AppSettings.h"
#include "ui/settings/BrowserErrorsPanel.h"
#include "ui/settings/MutedErrorsSheet.h"
#include "ui/settings/MutedErrorsSheetView.h"
#include "ui/settings/SettingRows.h"
#include "ui/settings/SettingSlider.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/settings/SettingsSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tollix {

BrowserErrorsPanelView::BrowserErrorsPanelView(BrowserErrorsPanel &panel, QWidget *parent)
    : QWidget(parent), m_panel(panel)
{
    AppSettings &settings = panel.settings();
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto *bridgeTrailing = new QWidget;
    auto *line = new QHBoxLayout(bridgeTrailing);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_connected = new StatusPill(QStringLiteral("Connected"), StatusPill::Tone::connected);
    m_notConnected = new StatusPill(QStringLiteral("Not connected"), StatusPill::Tone::ready);
    m_copy = new ProjectButton(QStringLiteral("Copy Chrome command"), false);
    connect(m_copy, &ProjectButton::clicked, this, [this] { m_panel.copyStartCommand(); });
    m_bridge = SettingRows::boundSwitch(settings.browserBridgeEnabled(), [&settings](bool on) {
        settings.setBrowserBridgeEnabled(on);
    });
    for (QWidget *each :
         {static_cast<QWidget *>(m_connected), static_cast<QWidget *>(m_notConnected),
          static_cast<QWidget *>(m_copy), static_cast<QWidget *>(m_bridge)})
        line->addWidget(each, 0, Qt::AlignVCenter);
    auto *bridgeRow =
        new PreferenceRow(QStringLiteral("Detect browser errors"), QString(), bridgeTrailing);
    m_bridgeDetail = SettingRows::detail(bridgeRow);

    m_attach = SettingRows::boundSwitch(settings.attachErrorsIndividually(), [&settings](bool on) {
        settings.setAttachErrorsIndividually(on);
    });
    m_manage = new ProjectButton(QStringLiteral("Manage"), false);
    m_manage->setObjectName(QStringLiteral("manageMutedErrors"));
    connect(m_manage, &ProjectButton::clicked, this, &BrowserErrorsPanelView::openMutedSheet);
    auto *mutedRow = new PreferenceRow(QStringLiteral("Muted signatures"), QString(), m_manage);
    m_mutedDetail = SettingRows::detail(mutedRow);
    m_autoMark = SettingRows::boundSwitch(settings.autoMarkOnBrowserError(), [&settings](bool on) {
        settings.setAutoMarkOnBrowserError(on);
    });
    m_autoMarkRow = new PreferenceRow(QStringLiteral("Capture when an error appears"),
                                      QStringLiteral("Mark a bug automatically when Chrome "
                                                     "reports one"),
                                      m_autoMark);
    m_cooldown = new SettingSlider(10, 120, 5, settings.autoMarkCooldownSeconds());
    connect(m_cooldown, &SettingSlider::valueMoved, &settings,
            &AppSettings::setAutoMarkCooldownSeconds);
    m_cooldownRow =
        new PreferenceRow(QStringLiteral("Automatic capture cooldown"), QString(), m_cooldown);
    m_cooldownDetail = SettingRows::detail(m_cooldownRow);

    auto *card = new ProjectCard;
    SettingRows::addRows(
        card,
        {bridgeRow,
         new PreferenceRow(QStringLiteral("Attach errors individually"),
                           QStringLiteral("New errors begin detached from captures"), m_attach),
         mutedRow, m_autoMarkRow, m_cooldownRow});
    stack->addWidget(card);
    QLabel *warning = SettingsForm::caption(BrowserErrorsPanel::debuggingPortWarning(),
                                            SettingsForm::secondaryInk());
    warning->setWordWrap(true);
    stack->addWidget(warning);
    stack->addStretch(1);

    for (auto signal :
         {&AppSettings::browserBridgeEnabledChanged, &AppSettings::browserDebuggingPortChanged,
          &AppSettings::attachErrorsIndividuallyChanged, &AppSettings::mutedErrorsChanged,
          &AppSettings::autoMarkOnBrowserErrorChanged,
          &AppSettings::autoMarkCooldownSecondsChanged})
        connect(&settings, signal, this, &BrowserErrorsPanelView::refresh);
    connect(&panel.browser(), &BrowserCaptureController::browserConnectedChanged, this,
            &BrowserErrorsPanelView::refresh);
    connect(&panel, &BrowserErrorsPanel::startCommandChanged, this,
            &BrowserErrorsPanelView::refresh);
    connect(&panel, &BrowserErrorsPanel::connectionChecked, this, &BrowserErrorsPanelView::refresh);
    for (auto signal :
         {&AppSettings::browserBridgeEnabledChanged, &AppSettings::browserDebuggingPortChanged})
        connect(&settings, signal, this, &BrowserErrorsPanelView::checkConnectionWhileShown);
    // The recording's bridge losing the browser may mean it quit.
    connect(&panel.browser(), &BrowserCaptureController::browserConnectedChanged, this,
            &BrowserErrorsPanelView::checkConnectionWhileShown);
    refresh();
    panel.findBrowser();
}

void BrowserErrorsPanelView::refresh()
{
    const AppSettings &settings = m_panel.settings();
    const std::optional<bool> connected = m_panel.connectionShown();
    m_connected->setVisible(connected.value_or(false));
    m_notConnected->setVisible(connected && !*connected);
    m_copy->setEnabled(m_panel.startCommand().has_value());
    m_copy->setToolTip(BrowserErrorsPanel::copyHelp(m_panel.startCommand(), m_panel.isSearching()));
    SettingRows::showChecked(m_bridge, settings.browserBridgeEnabled());
    SettingRows::setText(m_bridgeDetail,
                         BrowserErrorsPanel::bridgeDetail(settings.browserDebuggingPort()));
    SettingRows::showChecked(m_attach, settings.attachErrorsIndividually());
    SettingRows::setText(m_mutedDetail,
                         BrowserErrorsPanel::mutedDetail(settings.mutedErrors().keys.size()));
    m_manage->setEnabled(m_panel.canManageMuted());
    SettingRows::showChecked(m_autoMark, settings.autoMarkOnBrowserError());
    m_autoMarkRow->setEnabled(m_panel.autoMarkAvailable());
    m_cooldownRow->setEnabled(m_panel.cooldownAvailable());
    SettingRows::setText(m_cooldownDetail,
                         BrowserErrorsPanel::cooldownDetail(settings.autoMarkCooldownSeconds()));
    if (!m_cooldown->isSliderDown())
        m_cooldown->setValue(settings.autoMarkCooldownSeconds());
}

void BrowserErrorsPanelView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_panel.checkConnection();
}

void BrowserErrorsPanelView::checkConnectionWhileShown()
{
    if (isVisible())
        m_panel.checkConnection();
}

void BrowserErrorsPanelView::openMutedSheet()
{
    if (m_sheet)
        return;
    auto *sheet = new MutedErrorsSheet(m_panel.settings(), m_panel.library(), m_panel.projects());
    SettingsSheet::present(new MutedErrorsSheetView(sheet, window()), m_sheet, this);
}

} // namespace tollix
