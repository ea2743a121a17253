#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

namespace tollix {

class ProjectButton;
class RecordingPanel;
class SettingSlider;
class SettingsSwitch;
class StatusPill;

// The recording page: the source and storage card, then the capture card
// with its quality, talk to capture and feedback groups. Every control
// follows its setting as it changes; the storage line follows the panel's
// measurement, which it starts.
class RecordingPanelView final : public QWidget
{
    Q_OBJECT

public:
    // The panel must outlive the view.
    explicit RecordingPanelView(RecordingPanel &panel, QWidget *parent = nullptr);

    QLabel *sourceDetail() const { return m_sourceDetail; }
    QLabel *storageDetail() const { return m_storageDetail; }
    ProjectButton *chooseButton() const { return m_choose; }
    QComboBox *frameRatePicker() const { return m_frameRate; }
    QComboBox *resolutionPicker() const { return m_resolution; }
    SettingsSwitch *talkSwitch() const { return m_talk; }
    SettingsSwitch *keywordSwitch() const { return m_keyword; }
    SettingSlider *pauseSlider() const { return m_pause; }

    void refresh();

private:
    QWidget *sourceCard();
    QWidget *captureCard();
    QWidget *switchRow(const QString &title, const QString &detail, SettingsSwitch *&control,
                       bool on, const std::function<void(bool)> &changed);

    RecordingPanel &m_panel;
    QLabel *m_sourceDetail = nullptr;
    ProjectButton *m_choose = nullptr;
    StatusPill *m_recordingPill = nullptr;
    QLabel *m_bufferDetail = nullptr;
    QComboBox *m_buffer = nullptr;
    QLabel *m_storageDetail = nullptr;
    QComboBox *m_frameRate = nullptr;
    QComboBox *m_resolution = nullptr;
    QLabel *m_postRollDetail = nullptr;
    SettingSlider *m_postRoll = nullptr;
    SettingsSwitch *m_hideOwn = nullptr;
    SettingsSwitch *m_talk = nullptr;
    QWidget *m_keywordRow = nullptr;
    SettingsSwitch *m_keyword = nullptr;
    QWidget *m_pauseRow = nullptr;
    QLabel *m_pauseDetail = nullptr;
    SettingSlider *m_pause = nullptr;
    SettingsSwitch *m_narrate = nullptr;
    SettingsSwitch *m_sound = nullptr;
    QComboBox *m_toast = nullptr;
    QLabel *m_wheelDetail = nullptr;
    QComboBox *m_wheel = nullptr;
    SettingsSwitch *m_notch = nullptr;
};

} // namespace tollix
