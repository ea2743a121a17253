#include "model/AnalysisInfo.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {
namespace Key {
const QString providerID = QStringLiteral("providerID");
const QString model = QStringLiteral("model");
const QString startedAt = QStringLiteral("startedAt");
const QString finishedAt = QStringLiteral("finishedAt");
const QString frameCount = QStringLiteral("frameCount");
const QString inputTokens = QStringLiteral("inputTokens");
const QString outputTokens = QStringLiteral("outputTokens");
const QString progressMessage = QStringLiteral("progressMessage");
const QString error = QStringLiteral("error");
} // namespace Key
} // namespace

AnalysisInfo AnalysisInfo::fromJson(const QJsonValue &value)
{
    using namespace json;
    const QJsonObject object = decodeObject(value);
    AnalysisInfo analysis;
    analysis.providerID = required(object, Key::providerID, decodeString);
    analysis.model = required(object, Key::model, decodeString);
    analysis.startedAt = required(object, Key::startedAt, decodeDate);
    analysis.finishedAt = optional(object, Key::finishedAt, decodeDate);
    analysis.frameCount = required(object, Key::frameCount, decodeInt);
    analysis.inputTokens = optional(object, Key::inputTokens, decodeInt);
    analysis.outputTokens = optional(object, Key::outputTokens, decodeInt);
    analysis.progressMessage = optional(object, Key::progressMessage, decodeString);
    analysis.error = optional(object, Key::error, decodeString);
    return analysis;
}

QJsonObject AnalysisInfo::toJson() const
{
    QJsonObject object{
        {Key::providerID, providerID},
        {Key::model, model},
        {Key::startedAt, json::encodeDate(startedAt)},
        {Key::frameCount, frameCount},
    };
    json::putOptional(object, Key::finishedAt, finishedAt, json::encodeDate);
    json::putOptional(object, Key::inputTokens, inputTokens);
    json::putOptional(object, Key::outputTokens, outputTokens);
    json::putOptional(object, Key::progressMessage, progressMessage);
    json::putOptional(object, Key::error, error);
    return object;
}

size_t qHash(const AnalysisInfo &analysis, size_t seed)
{
    return hashFields(seed, analysis.providerID, analysis.model, analysis.startedAt,
                      analysis.finishedAt, analysis.frameCount, analysis.inputTokens,
                      analysis.outputTokens, analysis.progressMessage, analysis.error);
}

} // namespace tollix
