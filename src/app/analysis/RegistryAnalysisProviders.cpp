#include "app/analysis/RegistryAnalysisProviders.h"

namespace tollix {

std::shared_ptr<const AIProvider>
RegistryAnalysisProviders::makeProvider(const AppSettings &settings) const
{
    return AIProviderRegistry::makeProvider(settings, m_addresses);
}

} // namespace tollix
