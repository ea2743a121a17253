#include "ui/settings/HotKeyRecorderController.h"

#include "app/ports/ApplicationSettingsPort.h"
#include "storage/AppSettings.h"

#include <QStringList>

namespace tollix {

namespace {

constexpr quint32 escapeKeysym = 0xff1b;

} // namespace

HotKeyRecorderController::HotKeyRecorderController(ApplicationSettingsPort &port,
                                                   const AppSettings &settings, Target target,
                                                   QObject *parent)
    : QObject(parent), m_port(port), m_settings(settings), m_target(target)
{
    switch (target) {
    case Target::capture:
        connect(&settings, &AppSettings::hotKeyChanged, this,
                &HotKeyRecorderController::currentChanged);
        break;
    case Target::toolWheel:
        connect(&settings, &AppSettings::toolWheelHotKeyChanged, this,
                &HotKeyRecorderController::currentChanged);
        break;
    case Target::microphone:
        connect(&settings, &AppSettings::microphoneHotKeyChanged, this,
                &HotKeyRecorderController::currentChanged);
        break;
    }
}

HotKeyCombo HotKeyRecorderController::current() const
{
    switch (m_target) {
    case Target::capture:
        return m_settings.hotKey();
    case Target::toolWheel:
        return m_settings.toolWheelHotKey();
    case Target::microphone:
        return m_settings.microphoneHotKey();
    }
    return {};
}

QString HotKeyRecorderController::displayText() const
{
    return m_recording ? QStringLiteral("Press keys…") : keyCapText(current());
}

void HotKeyRecorderController::toggleRecording()
{
    if (m_recording) {
        stopRecording();
        return;
    }
    setRefusal(QString());
    m_recording = true;
    emit recordingChanged();
}

void HotKeyRecorderController::stopRecording()
{
    if (!m_recording)
        return;
    setRefusal(QString());
    m_recording = false;
    emit recordingChanged();
}

void HotKeyRecorderController::setRefusal(const QString &text)
{
    if (m_refusal == text)
        return;
    m_refusal = text;
    emit refusalChanged();
}

HotKeyRecorderController::KeyOutcome HotKeyRecorderController::handleKey(quint32 keysym,
                                                                         quint32 modifiers)
{
    if (keysym == escapeKeysym) {
        stopRecording();
        return KeyOutcome::cancelled;
    }
    if (isModifierKey(keysym))
        return KeyOutcome::waiting;
    // Shift turns a letter's keysym into its capital; the grab, like the
    // stored defaults, names the key by its lower-case keysym.
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    const HotKeyCombo combo{quint16(keysym), modifiers & HotKeyCombo::allModifiers};
    if (!isAcceptable(combo)) {
        setRefusal(refusalText(combo));
        return KeyOutcome::refused;
    }
    switch (m_target) {
    case Target::capture:
        m_port.setCaptureHotKey(combo);
        break;
    case Target::toolWheel:
        m_port.setToolWheelHotKey(combo);
        break;
    case Target::microphone:
        m_port.setMicrophoneHotKey(combo);
        break;
    }
    stopRecording();
    return KeyOutcome::stored;
}

QString HotKeyRecorderController::keyCapText(const HotKeyCombo &combo)
{
    QStringList parts = HotKeyCombo::modifierNames(combo.carbonModifiers);
    parts.append(HotKeyCombo::keyName(combo.keyCode));
    return parts.join(QLatin1Char(' '));
}

bool HotKeyRecorderController::isAcceptable(const HotKeyCombo &combo)
{
    return combo.canBeGlobal();
}

QString HotKeyRecorderController::refusalText(const HotKeyCombo &combo)
{
    const QString keys =
        combo.carbonModifiers == 0 ? combo.label() + QStringLiteral(" alone") : combo.label();
    return keys + QStringLiteral(" would take that key from every other program. Add Ctrl, "
                                 "Alt or Super.");
}

bool HotKeyRecorderController::isModifierKey(quint32 keysym)
{
    // Shift_L through Hyper_R, and the level shifts keyboards put on AltGr.
    return (keysym >= 0xffe1 && keysym <= 0xffee) || (keysym >= 0xfe01 && keysym <= 0xfe13) ||
           keysym == 0xff7e;
}

QString HotKeyRecorderController::helpText()
{
    return QStringLiteral("Click, then press the new shortcut (must include Ctrl, Alt or Super)");
}

} // namespace tollix
