#pragma once

#include "ui/bugs/EmptyDetailState.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace tollix {

class ActiveRecording;
class AppSettings;
class BugsPort;
class KitButton;

// The detail column while no capture is selected: how to record and mark
// bugs with the hot key spelled out, "Start Recording…" while none runs,
// and the last recording error.
class EmptyDetailView final : public QWidget
{
    Q_OBJECT

public:
    EmptyDetailView(const ActiveRecording &recording, const AppSettings &settings, BugsPort &port,
                    std::function<void()> requestSourcePicker, QWidget *parent = nullptr);

    const EmptyDetailState &state() const { return m_state; }
    QLabel *headlineLabel() const { return m_headline; }
    QLabel *bodyLabel() const { return m_body; }
    QLabel *errorLabel() const { return m_error; }
    KitButton *startButton() const { return m_start; }

private:
    void refresh();

    const ActiveRecording &m_recording;
    const AppSettings &m_settings;
    BugsPort &m_port;
    std::function<void()> m_requestSourcePicker;
    EmptyDetailState m_state;
    QLabel *m_headline;
    QLabel *m_body;
    KitButton *m_start;
    QLabel *m_error;
};

} // namespace tollix
