#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace tollix {

class BrowserErrorsPanel;
class ProjectButton;
class SettingSlider;
class SettingsSwitch;
class StatusPill;

// The browser errors page: the bridge with its connection and the command
// that opens the browser for it, the detached errors, the muted signatures
// with Manage opening their sheet over the window, and automatic capture
// with its cooldown. Every control follows its setting. The connection is
// checked each time the page shows, and again when the port, the bridge or
// the recording's connection changes while it shows, so a debugging browser
// counts as connected when nothing records.
class BrowserErrorsPanelView final : public QWidget
{
    Q_OBJECT

public:
    explicit BrowserErrorsPanelView(BrowserErrorsPanel &panel, QWidget *parent = nullptr);

    BrowserErrorsPanel &panel() const { return m_panel; }
    StatusPill *connectedPill() const { return m_connected; }
    StatusPill *notConnectedPill() const { return m_notConnected; }
    ProjectButton *copyButton() const { return m_copy; }
    SettingsSwitch *bridgeSwitch() const { return m_bridge; }
    SettingsSwitch *attachSwitch() const { return m_attach; }
    SettingsSwitch *autoMarkSwitch() const { return m_autoMark; }
    SettingSlider *cooldownSlider() const { return m_cooldown; }
    QLabel *mutedDetail() const { return m_mutedDetail; }
    QLabel *cooldownDetail() const { return m_cooldownDetail; }
    ProjectButton *manageButton() const { return m_manage; }
    QWidget *autoMarkRow() const { return m_autoMarkRow; }
    QWidget *cooldownRow() const { return m_cooldownRow; }
    QDialog *openSheet() const { return m_sheet; }

    void openMutedSheet();
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void checkConnectionWhileShown();

    BrowserErrorsPanel &m_panel;
    StatusPill *m_connected = nullptr;
    StatusPill *m_notConnected = nullptr;
    ProjectButton *m_copy = nullptr;
    SettingsSwitch *m_bridge = nullptr;
    SettingsSwitch *m_attach = nullptr;
    QLabel *m_bridgeDetail = nullptr;
    QLabel *m_mutedDetail = nullptr;
    ProjectButton *m_manage = nullptr;
    SettingsSwitch *m_autoMark = nullptr;
    QWidget *m_autoMarkRow = nullptr;
    SettingSlider *m_cooldown = nullptr;
    QLabel *m_cooldownDetail = nullptr;
    QWidget *m_cooldownRow = nullptr;
    QPointer<QDialog> m_sheet;
};

} // namespace tollix
