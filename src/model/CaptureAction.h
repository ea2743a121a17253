#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>

namespace tollix {

// What a capture does next; stored as its case name.
enum class CaptureAction {
    saveForLater, // keep the capture; nothing is filed or handed off
    issue,        // file the report as an issue in the project's tracker
    fix,          // have it fixed through the capture's fix target
};

// The stored texts in case order; captureActionText.decode reads a JSON
// value strictly (throws json::DecodeError), .encode writes one.
inline constexpr EnumText<CaptureAction, 3> captureActionText{
    std::array<std::pair<CaptureAction, const char16_t *>, 3>{{
        {CaptureAction::saveForLater, u"saveForLater"},
        {CaptureAction::issue, u"issue"},
        {CaptureAction::fix, u"fix"},
    }}};

inline QString toText(CaptureAction action)
{
    return captureActionText.text(action);
}

template<> inline std::optional<CaptureAction> fromText<CaptureAction>(QStringView text)
{
    return captureActionText.value(text);
}

inline size_t qHash(CaptureAction action, size_t seed = 0)
{
    return ::qHash(static_cast<int>(action), seed);
}

} // namespace tollix
