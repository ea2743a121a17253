#pragma once

#include "model/BugReport.h"

#include <QString>

#include <optional>

namespace tollix {

// Which text of a model's answer is decoded as the report.
enum class AnswerDecodingMode {
    // The whole answer; when that does not decode, its first JSON object.
    wholeTextFirst,
    // Only the first JSON object; an answer without one fails.
    objectOnly,
    // The first JSON object, or the whole answer when it has none.
    objectOrWholeText,
};

// The first complete JSON object in text, from its first "{" through the
// matching "}", with braces inside JSON strings ignored; nothing when the
// text has no "{" or the object is never closed. Works on characters as a
// person sees them: a brace or quote joined by a combining mark is neither.
std::optional<QString> extractJSONObject(const QString &text);

// The report in a model's answer. Throws AIProviderError::invalidResponse
// when no text of the mode decodes, or when the report says nothing; the
// detail quotes the first 400 characters of the text concerned.
BugReport decodeReportAnswer(const QString &answer, AnswerDecodingMode mode);

// The first 400 characters of a model's or tool's text, as quoted in errors.
QString quoteOfModelText(const QString &text);

} // namespace tollix
