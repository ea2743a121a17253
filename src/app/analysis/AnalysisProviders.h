#pragma once

#include "ai/AIProvider.h"
#include "ai/AIProviderRegistry.h"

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

// The providers the registry makes from the settings and the keyring: the
// coding agent on this computer, OpenAI, the ChatGPT account or Gemini.
class AgentProviderRegistry final : public AnalysisProviders
{
public:
    explicit AgentProviderRegistry(AIProviderRegistry::Addresses addresses = {})
        : m_addresses(std::move(addresses))
    {}

    std::shared_ptr<const AIProvider> makeProvider(const AppSettings &settings) const override;

private:
    AIProviderRegistry::Addresses m_addresses;
};

} // namespace tollix
