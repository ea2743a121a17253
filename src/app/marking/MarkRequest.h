#pragma once

#include "capture/SpeechIntent.h"

#include <QString>

#include <optional>

namespace tollix {

// How a bug mark came about. The defaults are a user's trigger: the hot
// key, the tray icon, a menu command or the capture bar.
struct MarkRequest
{
    // Marked automatically after a browser error, with its summary.
    bool browserError = false;
    std::optional<QString> errorSummary;
    // The whole clip is to be reviewed.
    bool sweep = false;
    // Marked from speech, with the spoken text and when speaking began
    // (host-clock seconds).
    bool spoken = false;
    std::optional<QString> transcript;
    // What the spoken text was judged to be.
    std::optional<SpeechIntent> intent;
    std::optional<double> spokenStartHost;

    bool operator==(const MarkRequest &) const = default;
};

} // namespace tollix
