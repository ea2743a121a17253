#pragma once

#include "model/EnumText.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace tollix {

// The facilities Tollix depends on, by the names of the privacy permissions
// they stand for elsewhere. On Linux no application asks for them: a kind
// counts as granted when its facility works (the X display for the screen,
// XInput 2 for input events, the accessibility bus, a microphone, the
// installed speech model), and the answer is read afresh at every call.
enum class PermissionKind {
    screenRecording,
    inputMonitoring,
    accessibility,
    microphone,
    speechRecognition,
};

inline constexpr EnumText<PermissionKind, 5> permissionKindText{{{
    {PermissionKind::screenRecording, u"screenRecording"},
    {PermissionKind::inputMonitoring, u"inputMonitoring"},
    {PermissionKind::accessibility, u"accessibility"},
    {PermissionKind::microphone, u"microphone"},
    {PermissionKind::speechRecognition, u"speechRecognition"},
}}};

// The raw value, which is also the kind's id.
inline QString toText(PermissionKind kind)
{
    return permissionKindText.text(kind);
}

template<> inline std::optional<PermissionKind> fromText<PermissionKind>(QStringView text)
{
    return permissionKindText.value(text);
}

// Every kind, in declaration order.
inline QList<PermissionKind> allPermissionKinds()
{
    return permissionKindText.allCases();
}

inline size_t qHash(PermissionKind kind, size_t seed = 0)
{
    return ::qHash(toText(kind), seed);
}

// The settings page that would turn the kind on: Linux has none, so the
// link has no target and callers offer "Check Again" instead.
QUrl settingsURL(PermissionKind kind);
// Whether the kind's facility works now. Main thread.
bool isGranted(PermissionKind kind);
// Whether the system holds an answer for the kind: the same as isGranted for
// the screen, input and accessibility; always for the microphone and
// speech, whose state is known as soon as it is read.
bool wasAsked(PermissionKind kind);
// Nothing to ask on Linux: the state read now.
bool request(PermissionKind kind);
// True for the screen and input events, whose X display Tollix opens with
// the DISPLAY it was started with.
bool requiresRelaunch(PermissionKind kind);

// The sentence that says why spoken input cannot work (the microphone first,
// then the speech model), or none when both are there.
QCoro::Task<std::optional<QString>> missingAudioPermission();

} // namespace tollix
