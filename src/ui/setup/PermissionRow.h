#pragma once

#include "input/PermissionKind.h"

#include <QString>

#include <optional>

namespace tollix {

// One line of the permissions step: what a facility is for, what Linux needs
// for it to work, and whether it works now. Linux asks the user nothing, so
// a missing facility offers "Check Again" instead of a request. A facility
// that cannot work on this desktop at all says why instead, and offers
// nothing to check.
struct PermissionRow
{
    PermissionKind kind = PermissionKind::screenRecording;
    bool granted = false;
    // Why it cannot work here, in words; empty where it can.
    QString unavailableReason;

    bool isUnavailable() const { return !unavailableReason.isEmpty(); }

    QString title() const;
    QString explanation() const;
    // Only the screen carries the "required" badge, whatever its state.
    bool showsRequiredBadge() const { return kind == PermissionKind::screenRecording; }
    // The status symbol's name and colour (hex; empty for the secondary text
    // colour).
    QString symbol() const;
    QString symbolHex() const;
    // The button while the facility is missing; none once it works.
    std::optional<QString> buttonTitle() const;
    QString buttonToolTip() const;
    // Under the explanation of a missing facility that Tollix binds at start.
    std::optional<QString> relaunchHint() const;

    static PermissionRow read(PermissionKind kind, bool granted,
                              const QString &unavailableReason = {})
    {
        return {kind, granted && unavailableReason.isEmpty(), unavailableReason};
    }
};

} // namespace tollix
