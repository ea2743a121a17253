#pragma once

#include "ui/capture/CaptureBarPlacement.h"

namespace tollix {

// The screens as Qt knows them now, the primary first, in root coordinates.
QList<CaptureBarPlacement::Screen> captureBarScreens();

} // namespace tollix
