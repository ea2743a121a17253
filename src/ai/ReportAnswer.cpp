#include "ai/ReportAnswer.h"

#include "ai/AIProviderError.h"
#include "model/JsonCoding.h"
#include "model/TextCut.h"

namespace tollix {

namespace {

constexpr qsizetype quoteLength = 400;

// The report in jsonText, or the decoder's description of why not.
struct Decoded
{
    std::optional<BugReport> report;
    QString error;
};

Decoded decode(const QString &jsonText)
{
    try {
        return {BugReport::fromJson(json::parseDocument(jsonText.toUtf8())), {}};
    } catch (const json::DecodeError &error) {
        return {std::nullopt, error.description()};
    }
}

[[noreturn]] void failDecoding(const QString &error, const QString &quoted)
{
    throw AIProviderError::invalidResponse(QStringLiteral("could not decode report JSON: ") +
                                           error + u'\n' + quoteOfModelText(quoted));
}

BugReport decodeWholeTextFirst(const QString &answer)
{
    const Decoded whole = decode(answer);
    if (whole.report)
        return *whole.report;
    if (const std::optional<QString> object = extractJSONObject(answer)) {
        if (const Decoded inner = decode(*object); inner.report)
            return *inner.report;
    }
    failDecoding(whole.error, answer);
}

BugReport decodeObjectOnly(const QString &answer)
{
    const std::optional<QString> object = extractJSONObject(answer);
    if (!object)
        throw AIProviderError::invalidResponse(QStringLiteral("no JSON object in output:\n") +
                                               quoteOfModelText(answer));
    const Decoded decoded = decode(*object);
    if (!decoded.report)
        failDecoding(decoded.error, *object);
    return *decoded.report;
}

BugReport decodeObjectOrWholeText(const QString &answer)
{
    const QString jsonText = extractJSONObject(answer).value_or(answer);
    const Decoded decoded = decode(jsonText);
    if (!decoded.report)
        failDecoding(decoded.error, jsonText);
    return *decoded.report;
}

BugReport decodeInMode(const QString &answer, AnswerDecodingMode mode)
{
    switch (mode) {
    case AnswerDecodingMode::wholeTextFirst:
        return decodeWholeTextFirst(answer);
    case AnswerDecodingMode::objectOnly:
        return decodeObjectOnly(answer);
    case AnswerDecodingMode::objectOrWholeText:
        return decodeObjectOrWholeText(answer);
    }
    return decodeObjectOnly(answer);
}

} // namespace

QString quoteOfModelText(const QString &text)
{
    return leadingCharacters(text, quoteLength);
}

std::optional<QString> extractJSONObject(const QString &text)
{
    // Walked by user-perceived characters: a brace or quote that carries a
    // combining mark is a different character and neither opens nor closes.
    qsizetype start = -1;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const QStringView character : characters(text)) {
        const qsizetype from = character.data() - text.data();
        if (start < 0) {
            if (character != u"{")
                continue;
            start = from;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (character == u"\\")
                escaped = true;
            else if (character == u"\"")
                inString = false;
        } else if (character == u"\"") {
            inString = true;
        } else if (character == u"{") {
            ++depth;
        } else if (character == u"}" && --depth == 0) {
            return text.mid(start, from + character.size() - start);
        }
    }
    return std::nullopt;
}

BugReport decodeReportAnswer(const QString &answer, AnswerDecodingMode mode)
{
    const BugReport report = decodeInMode(answer, mode);
    if (report.isEmpty())
        throw AIProviderError::invalidResponse(
            QStringLiteral("the model's answer didn't contain a usable report:\n") +
            quoteOfModelText(answer));
    return report;
}

} // namespace tollix
