#pragma once

// The recorder's errors live with the records, so that libraries which only
// read footage (the analysis) can report a capture without frames without
// linking the capture engine.
#include "model/RecorderError.h"
