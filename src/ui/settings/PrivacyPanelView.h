#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;

namespace tollix {

class AppSettings;
class SettingsSwitch;

// The privacy page: the two guarantees and the excluded sites, then the
// input logging switches. Every control follows its setting; Configure
// opens the excluded sites sheet over the window.
class PrivacyPanelView final : public QWidget
{
    Q_OBJECT

public:
    explicit PrivacyPanelView(AppSettings &settings, QWidget *parent = nullptr);

    QLabel *sitesDetail() const { return m_sitesDetail; }
    QComboBox *keystrokePicker() const { return m_keystrokes; }
    QDialog *openSheet() const { return m_sheet; }
    void openSitesSheet();
    void refresh();

private:
    AppSettings &m_settings;
    QLabel *m_sitesDetail = nullptr;
    SettingsSwitch *m_mouse = nullptr;
    QComboBox *m_keystrokes = nullptr;
    SettingsSwitch *m_elements = nullptr;
    SettingsSwitch *m_focus = nullptr;
    QPointer<QDialog> m_sheet;
};

} // namespace tollix
