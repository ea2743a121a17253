#pragma once

#include "ai/AIProvider.h"

#include <memory>

namespace tollix {

class AppSettings;

// Makes the analysis provider that the settings choose.
class AnalysisProviders
{
public:
    virtual ~AnalysisProviders() = default;
    // Nothing when that provider cannot be made (an unknown id, no usable
    // agent tool, no credential).
    virtual std::shared_ptr<const AIProvider> makeProvider(const AppSettings &settings) const = 0;
};

// The providers this build has: the coding agent on this computer. The agent
// is the one settings chose (analysisAgentID), at the stored path when that
// is an executable file.
class AgentProviderRegistry final : public AnalysisProviders
{
public:
    std::shared_ptr<const AIProvider> makeProvider(const AppSettings &settings) const override;
};

} // namespace tollix
