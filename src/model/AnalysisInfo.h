#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tollix {

// The latest AI analysis run of a capture.
struct AnalysisInfo
{
    QString providerID;
    // The provider's model label when the run started.
    QString model;
    QDateTime startedAt;
    // Absent while the run goes on.
    std::optional<QDateTime> finishedAt;
    // Frames sent with the request; 0 until the run succeeds.
    qint64 frameCount = 0;
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    // The latest progress text while the run goes on.
    std::optional<QString> progressMessage;
    // Why the run failed.
    std::optional<QString> error;

    bool operator==(const AnalysisInfo &) const = default;

    // providerID, model, startedAt and frameCount are required; an optional
    // key may be missing or null but not of another type.
    static AnalysisInfo fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const AnalysisInfo &analysis, size_t seed = 0);

} // namespace tollix
