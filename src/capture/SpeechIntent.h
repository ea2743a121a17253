#pragma once

#include "model/EnumText.h"

#include <QString>

namespace tollix {

// What a spoken sentence is about, decided from fixed English phrase lists:
// something broken, something to look or read better, a wish for something
// new, or running commentary that needs no capture.
enum class SpeechIntent {
    bug,
    improvement,
    feature,
    chatter,
};

inline constexpr EnumText<SpeechIntent, 4> speechIntentText{{{
    {SpeechIntent::bug, u"bug"},
    {SpeechIntent::improvement, u"improvement"},
    {SpeechIntent::feature, u"feature"},
    {SpeechIntent::chatter, u"chatter"},
}}};

inline QString toText(SpeechIntent intent)
{
    return speechIntentText.text(intent);
}

template<> inline std::optional<SpeechIntent> fromText<SpeechIntent>(QStringView text)
{
    return speechIntentText.value(text);
}

struct SpeechIntentResult
{
    SpeechIntent intent = SpeechIntent::chatter;
    // From 0.2 (chatter) to 0.95.
    double confidence = 0.2;

    bool operator==(const SpeechIntentResult &) const = default;
};

// Pure and stateless; any thread.
namespace SpeechIntentClassifier {

// The text without leading filler words ("okay", "so", "um", ...) and the
// punctuation after them. Keeps the text's case.
QString normalized(const QString &text);
// Whether the normalised text is commentary such as "let me try this".
bool isChatter(const QString &text);
SpeechIntentResult classify(const QString &text);

} // namespace SpeechIntentClassifier

} // namespace tollix
