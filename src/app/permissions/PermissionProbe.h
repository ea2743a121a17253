#pragma once

#include "input/PermissionKind.h"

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
    // A Wayland session that offers no X display: why the screen is missing.
    virtual bool isWaylandWithoutX() const = 0;
};

// The real facilities: the screen counts when an X display answers and
// offers shared-memory or composite grabs; input monitoring when it has
// XInput 2; accessibility when the AT-SPI bus is up; the microphone when an
// input device exists; speech when the speech model is installed.
class SystemPermissionProbe final : public PermissionProbe
{
public:
    bool isGranted(PermissionKind kind) const override;
    bool wasAsked(PermissionKind kind) const override;
    bool isWaylandWithoutX() const override;
};

} // namespace tollix
