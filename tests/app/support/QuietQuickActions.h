#pragma once

#include "app/marking/QuickCaptureState.h"
#include "ui/quick/QuickWindowController.h"

#include <optional>

namespace tollix::test {

// The actions of a quick capture window that does nothing with what it is
// told.
inline QuickWindowActions quietQuickActions()
{
    QuickWindowActions actions;
    actions.commit = [](QuickCaptureState &) {};
    actions.toggleDictation = [](QuickCaptureState &) {};
    actions.holdDictation = [](QuickCaptureState &, bool) {};
    actions.selectMicrophone = [](QuickCaptureState &, const std::optional<QString> &) {};
    actions.markup = [] {};
    actions.openMarkupStrip = [](const QRect &, const QRect &) {};
    actions.activeProjectID = [] { return std::nullopt; };
    actions.projectDefaults = [](QuickCaptureState &) { return std::nullopt; };
    return actions;
}

} // namespace tollix::test
