#pragma once

#include "model/HotKeyCombo.h"

#include <QObject>
#include <QString>
#include <Qt>

namespace tollix {

class AppSettings;
class ApplicationSettingsPort;

// The rules of a click-to-record shortcut field: it waits for the next key
// press, refuses a combination that would take a key from every other
// program, and stores and grabs an accepted one through the port. Main
// thread.
class HotKeyRecorderController final : public QObject
{
    Q_OBJECT

public:
    enum class Target { capture, toolWheel, microphone };
    // What a key press while recording came to.
    enum class KeyOutcome {
        // Escape: recording ends, nothing changes.
        cancelled,
        // A modifier key on its own: recording goes on, silently.
        waiting,
        // No Ctrl, Alt or Super held: recording goes on, with a beep and
        // the refusal's text.
        refused,
        // Stored (or put back by the model when the system refused it).
        stored,
    };

    HotKeyRecorderController(ApplicationSettingsPort &port, const AppSettings &settings,
                             Target target, QObject *parent = nullptr);

    Target target() const { return m_target; }
    bool isRecording() const { return m_recording; }
    HotKeyCombo current() const;
    // "Press keys…" while recording, else the current combination as a
    // key cap shows it.
    QString displayText() const;
    // Why the last key pressed was not taken, until the next key, the end
    // of recording or a new start; empty otherwise.
    const QString &refusal() const { return m_refusal; }

    void toggleRecording();
    void stopRecording();
    // A key pressed while recording: its X keysym and the modifiers held, in
    // the stored bit values.
    KeyOutcome handleKey(quint32 keysym, quint32 modifiers);

    // The combination's parts spaced out ("Super Alt B"); a bare function
    // key stays as it is ("F5").
    static QString keyCapText(const HotKeyCombo &combo);
    // A global shortcut needs Ctrl, Alt or Super: Shift alone, or no
    // modifier, would take that key from every program.
    static bool isAcceptable(const HotKeyCombo &combo);
    // "F5 alone would take that key from every other program. Add Ctrl,
    // Alt or Super."
    static QString refusalText(const HotKeyCombo &combo);
    static bool isModifierKey(quint32 keysym);
    static QString helpText();

signals:
    void recordingChanged();
    void currentChanged();
    void refusalChanged();

private:
    void setRefusal(const QString &text);

    ApplicationSettingsPort &m_port;
    const AppSettings &m_settings;
    Target m_target;
    bool m_recording = false;
    QString m_refusal;
};

} // namespace tollix
