#include "app/analysis/AnalysisModelName.h"

#include "ai/AIProviderRegistry.h"
#include "model/AgentCLI.h"
#include "storage/AppSettings.h"

namespace tollix {

QString analysisModelName(const AppSettings &settings)
{
    if (settings.aiProviderID() != u"agent")
        return settings.activeModelName();
    // The name of the model the agent is run with: a setting of only blanks
    // runs it with its own default.
    const QString model = AIProviderRegistry::agentModel(settings.analysisAgentModel());
    if (!model.isEmpty())
        return model;
    if (const AgentCLI *agent = AgentCLI::find(settings.analysisAgentID()))
        return agent->name;
    return {};
}

} // namespace tollix
