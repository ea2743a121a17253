#include "app/AnalysisProviders.h"

#include "ai/AgentCLIProvider.h"
#include "storage/AppSettings.h"

#include <QFileInfo>

namespace tollix {

std::shared_ptr<const AIProvider>
AgentProviderRegistry::makeProvider(const AppSettings &settings) const
{
    if (settings.aiProviderID() != u"agent")
        return nullptr;
    const AgentCLI *known = AgentCLI::find(settings.analysisAgentID());
    if (!known)
        return nullptr;
    const QFileInfo executable(settings.analysisAgentPath());
    if (!executable.isFile() || !executable.isExecutable())
        return nullptr;
    AgentCLI agent = *known;
    agent.path = executable.absoluteFilePath();
    return std::make_shared<AgentCLIProvider>(agent, settings.analysisAgentModel());
}

} // namespace tollix
