#include "app/analysis/AnalysisProviders.h"

namespace tollix {

std::shared_ptr<const AIProvider>
AgentProviderRegistry::makeProvider(const AppSettings &settings) const
{
    return AIProviderRegistry::makeProvider(settings, m_addresses);
}

} // namespace tollix
