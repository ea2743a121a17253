#pragma once

// Cancellation is shared with the platform layers below the model, which
// define it.
#include "platform/cancel/CancellationError.h"
