#pragma once

#include "input/PermissionKind.h"

#include <QString>

#include <functional>

namespace tollix {

// Reads whether the facilities behind each permission work. Never asks the
// user anything.
class PermissionProbe
{
public:
    virtual ~PermissionProbe() = default;
    virtual bool isGranted(PermissionKind kind) const = 0;
    // Whether the system has an answer for the kind.
    virtual bool wasAsked(PermissionKind kind) const = 0;
    // A Wayland session, whatever DISPLAY says: the X layer sees only
    // XWayland's own clients there.
    virtual bool isWaylandSession() const = 0;
    // Why the kind cannot work on this desktop at all, in words; empty where
    // it can (working or not).
    virtual QString unavailableReason(PermissionKind) const { return {}; }
    // Why a global hot key cannot reach Tollix from every application here,
    // in words; empty where it can.
    virtual QString hotKeyUnavailableReason() const { return {}; }
};

// The real facilities: the screen counts when an X display answers, offers
// shared-memory or composite grabs and a copy of its root window really
// reads the screen, and in a Wayland session when the desktop portal is
// there to share it; input monitoring when it has XInput 2, never in a
// Wayland session; accessibility when the AT-SPI bus is up; the microphone
// when an input device exists; speech when the speech model is installed.
// The capture hot key reaches Tollix in a Wayland session only where the
// desktop binds it.
class SystemPermissionProbe final : public PermissionProbe
{
public:
    SystemPermissionProbe() = default;
    // desktopBindsHotKeys says whether the desktop binds the global hot keys
    // itself (its global shortcuts portal took them).
    explicit SystemPermissionProbe(std::function<bool()> desktopBindsHotKeys);

    bool isGranted(PermissionKind kind) const override;
    bool wasAsked(PermissionKind kind) const override;
    bool isWaylandSession() const override;
    QString unavailableReason(PermissionKind kind) const override;
    QString hotKeyUnavailableReason() const override;

    // What a Wayland session lacks, in words: for the kind (empty for the
    // kinds it offers) and for the capture hot key, with the command line
    // that marks a bug through program.
    static QString waylandReason(PermissionKind kind);
    static QString waylandHotKeyReason(const QString &program);

private:
    std::function<bool()> m_desktopBindsHotKeys;
};

} // namespace tollix
