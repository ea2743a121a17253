#include "app/AnalysisModelName.h"

#include "model/AgentCLI.h"
#include "storage/AppSettings.h"

namespace tollix {

QString analysisModelName(const AppSettings &settings)
{
    if (settings.aiProviderID() != u"agent")
        return settings.activeModelName();
    if (!settings.analysisAgentModel().isEmpty())
        return settings.analysisAgentModel();
    if (const AgentCLI *agent = AgentCLI::find(settings.analysisAgentID()))
        return agent->name;
    return {};
}

} // namespace tollix
