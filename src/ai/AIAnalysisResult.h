#pragma once

#include "model/BugReport.h"

#include <QString>

#include <optional>

namespace tollix {

// What one analysis returns.
struct AIAnalysisResult
{
    BugReport report;
    // Tokens read and written, when the service reports them.
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    // The whole answer text the report was decoded from.
    QString rawText;

    bool operator==(const AIAnalysisResult &) const = default;
};

} // namespace tollix
