#include "input/PermissionKind.h"

#include "platform/accessibility/AccessibilityClient.h"
#include "platform/audio/AudioDevices.h"
#include "platform/input/InputFacilities.h"

#include <QFileInfo>

namespace tollix {

namespace {

// Debian's US English model for pocketsphinx (package pocketsphinx-en-us).
bool speechModelInstalled()
{
    const QString folder = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
    return QFileInfo(folder + QStringLiteral("en-us")).isDir() &&
           QFileInfo::exists(folder + QStringLiteral("en-us.lm.bin")) &&
           QFileInfo::exists(folder + QStringLiteral("cmudict-en-us.dict"));
}

bool microphoneAvailable()
{
    return !platform::audioInputDevices().isEmpty();
}

} // namespace

QUrl settingsURL(PermissionKind)
{
    return QUrl();
}

bool isGranted(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::screenRecording:
        return platform::xDisplayIsReachable();
    case PermissionKind::inputMonitoring:
        return platform::xDisplayHasXInput2();
    case PermissionKind::accessibility:
        return platform::AccessibilityClient::busIsUp();
    case PermissionKind::microphone:
        return microphoneAvailable();
    case PermissionKind::speechRecognition:
        return speechModelInstalled();
    }
    return false;
}

bool wasAsked(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::microphone:
    case PermissionKind::speechRecognition:
        return true;
    default:
        return isGranted(kind);
    }
}

bool request(PermissionKind kind)
{
    return isGranted(kind);
}

bool requiresRelaunch(PermissionKind kind)
{
    return kind == PermissionKind::screenRecording || kind == PermissionKind::inputMonitoring;
}

QCoro::Task<std::optional<QString>> missingAudioPermission()
{
    if (!microphoneAvailable())
        co_return QStringLiteral("No microphone is available to Tollix, so it can't hear you. "
                                 "Connect a microphone or turn one on in the sound settings.");
    if (!speechModelInstalled())
        co_return QStringLiteral("Speech recognition is not installed for Tollix, so nothing you "
                                 "say can be transcribed. Install the package "
                                 "pocketsphinx-en-us.");
    co_return std::nullopt;
}

} // namespace tollix
