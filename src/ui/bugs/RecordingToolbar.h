#pragma once

#include "ui/bugs/CapturesInProgress.h"
#include "ui/bugs/RecordingToolbarState.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace tollix {

class ActiveRecording;
class AppSettings;
class BugsPort;
class BusyIndicator;
class CaptureLibrary;
class KitButton;

// The Bugs window's toolbar row: "Record" (or the recording's progress, or
// its pulsing dot, name, buffer readout and "Stop") on the left, the mark
// button in the middle, the count of captures in progress and "Settings"
// on the right. Follows the model and the settings as they change.
class RecordingToolbar final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        // Asks for the window "Choose what to record".
        std::function<void()> requestSourcePicker;
        std::function<void()> openSettings;
    };

    RecordingToolbar(const CaptureLibrary &library, const ActiveRecording &activeRecording,
                     const AppSettings &settings, BugsPort &port, Actions actions,
                     QWidget *parent = nullptr);

    const RecordingToolbarState &state() const { return m_state; }

    // The parts, for tests.
    KitButton *recordButton() const { return m_record; }
    KitButton *stopButton() const { return m_stop; }
    KitButton *markButton() const { return m_mark; }
    KitButton *settingsButton() const { return m_settings; }
    QLabel *progressLabel() const { return m_progressText; }
    QLabel *sourceLabel() const { return m_source; }
    QLabel *bufferLabel() const { return m_buffer; }
    QLabel *inProgressLabel() const { return m_inProgress; }
    QWidget *inProgressRow() const { return m_inProgressRow; }
    QWidget *shownLeading() const;

private:
    void refresh();

    const CaptureLibrary &m_library;
    const ActiveRecording &m_activeRecording;
    const AppSettings &m_appSettings;
    BugsPort &m_port;
    // Made before the toolbar connects to the library: it hears of a change
    // before the toolbar reads it.
    CapturesInProgress m_inProgressCount;
    Actions m_actions;
    RecordingToolbarState m_state;
    QWidget *m_leading;
    KitButton *m_record;
    QWidget *m_progress;
    QLabel *m_progressText;
    QWidget *m_recording;
    QLabel *m_source;
    QLabel *m_buffer;
    KitButton *m_stop;
    KitButton *m_mark;
    QWidget *m_inProgressRow;
    QLabel *m_inProgress;
    KitButton *m_settings;
};

} // namespace tollix
