#include "ui/settings/HotKeyRecorderController.h"

#include "app/ports/ApplicationSettingsPort.h"
#include "storage/AppSettings.h"

#include <QStringList>

namespace tollix {

namespace {

constexpr quint32 escapeKeysym = 0xff1b;
constexpr quint32 globalModifiers =
    HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier | HotKeyCombo::superModifier;

} // namespace

HotKeyRecorderController::HotKeyRecorderController(ApplicationSettingsPort &port,
                                                   const AppSettings &settings, Target target,
                                                   QObject *parent)
    : QObject(parent), m_port(port), m_settings(settings), m_target(target)
{
    if (target == Target::capture)
        connect(&settings, &AppSettings::hotKeyChanged, this,
                &HotKeyRecorderController::currentChanged);
    else
        connect(&settings, &AppSettings::toolWheelHotKeyChanged, this,
                &HotKeyRecorderController::currentChanged);
}

HotKeyCombo HotKeyRecorderController::current() const
{
    return m_target == Target::capture ? m_settings.hotKey() : m_settings.toolWheelHotKey();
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
    m_recording = true;
    emit recordingChanged();
}

void HotKeyRecorderController::stopRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    emit recordingChanged();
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
    if (!isAcceptable(combo))
        return KeyOutcome::refused;
    if (m_target == Target::capture)
        m_port.setCaptureHotKey(combo);
    else
        m_port.setToolWheelHotKey(combo);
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
    return (combo.carbonModifiers & globalModifiers) != 0;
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
