#include "ui/setup/PermissionRow.h"

namespace tollix {

QString PermissionRow::title() const
{
    switch (kind) {
    case PermissionKind::screenRecording:
        return QStringLiteral("Screen Recording");
    case PermissionKind::inputMonitoring:
        return QStringLiteral("Input Monitoring");
    case PermissionKind::accessibility:
        return QStringLiteral("Accessibility");
    case PermissionKind::microphone:
        return QStringLiteral("Microphone");
    case PermissionKind::speechRecognition:
        return QStringLiteral("Speech Recognition");
    }
    return {};
}

QString PermissionRow::explanation() const
{
    switch (kind) {
    case PermissionKind::screenRecording:
        return QStringLiteral(
            "Required. Lets Tollix keep the rolling recording of the screen, window or app you "
            "select. Works in an X11 session (or with XWayland) where Tollix can reach the X "
            "display.");
    case PermissionKind::inputMonitoring:
        return QStringLiteral(
            "Recommended. Lets Tollix log clicks and keystrokes into the bug timeline so the AI "
            "can reconstruct your steps. Needs the X display's XInput 2 extension; Tollix never "
            "records the text of password fields.");
    case PermissionKind::accessibility:
        return QStringLiteral(
            "Optional. Lets Tollix name the UI element you clicked (e.g. the “Save” button) for "
            "much better reproduction steps. Needs the desktop's accessibility bus (AT-SPI) to "
            "be running.");
    case PermissionKind::microphone:
        return QStringLiteral(
            "Needed for Talk to capture and voice notes. Without it Tollix can't hear you, so "
            "nothing you say gets captured. Needs a microphone that the sound server lists.");
    case PermissionKind::speechRecognition:
        return QStringLiteral(
            "Needed for Talk to capture. Transcription runs on this computer — audio is never "
            "uploaded. Needs the offline speech model (the pocketsphinx English model) to be "
            "installed.");
    }
    return {};
}

QString PermissionRow::symbol() const
{
    if (granted)
        return QStringLiteral("checkmark.circle.fill");
    if (isUnavailable())
        return QStringLiteral("xmark.circle");
    return kind == PermissionKind::screenRecording ? QStringLiteral("exclamationmark.circle.fill")
                                                   : QStringLiteral("circle");
}

QString PermissionRow::symbolHex() const
{
    if (granted)
        return QStringLiteral("34C759");
    return kind == PermissionKind::screenRecording ? QStringLiteral("FF9500") : QString();
}

std::optional<QString> PermissionRow::buttonTitle() const
{
    if (granted || isUnavailable())
        return std::nullopt;
    return QStringLiteral("Check Again");
}

QString PermissionRow::buttonToolTip() const
{
    if (granted || isUnavailable())
        return {};
    return QStringLiteral("Checks again whether this works now.");
}

std::optional<QString> PermissionRow::relaunchHint() const
{
    if (granted || isUnavailable() || !requiresRelaunch(kind))
        return std::nullopt;
    return QStringLiteral("After fixing this, quit and reopen Tollix — a running Tollix keeps "
                          "the display it was started with.");
}

} // namespace tollix
