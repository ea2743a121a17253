#include "ai/AIProviderRegistry.h"

#include "ai/AgentCLIProvider.h"
#include "ai/ChatGPTProvider.h"
#include "ai/GeminiProvider.h"
#include "ai/OpenAIProvider.h"
#include "model/TextCut.h"
#include "storage/AppSettings.h"

#include <QFileInfo>

namespace tollix {

namespace {

// A credential that is missing and one that is empty both mean "none yet".
std::optional<QString> credential(KeychainStore::Key key)
{
    std::optional<QString> stored = KeychainStore::read(key);
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return stored;
}

std::shared_ptr<const AIProvider> agentProvider(const AppSettings &settings)
{
    std::optional<AgentCLI> agent = AIProviderRegistry::selectedAgent(settings);
    if (!agent)
        return nullptr;
    return std::make_shared<AgentCLIProvider>(
        *agent, AIProviderRegistry::agentModel(settings.analysisAgentModel()));
}

std::shared_ptr<const AIProvider> openAIProvider(const AppSettings &settings)
{
    std::optional<QString> key = credential(KeychainStore::Key::openAIAPIKey);
    if (!key)
        return nullptr;
    OpenAIProvider::Configuration configuration;
    configuration.apiKey = *key;
    configuration.model = settings.openAIModel();
    configuration.baseURL = settings.openAIBaseURL();
    configuration.reasoningEffort = settings.openAIReasoningEffort();
    configuration.detail = settings.frameDetail();
    return std::make_shared<OpenAIProvider>(configuration);
}

std::shared_ptr<const AIProvider> chatGPTProvider(const AppSettings &settings,
                                                  const ChatGPTAccountSetup &setup)
{
    // The provider reads and refreshes the stored sign-in itself.
    if (!setup.isConfigured() || !credential(KeychainStore::Key::chatgptTokens))
        return nullptr;
    ChatGPTProvider::Configuration configuration;
    configuration.model = settings.chatgptModel();
    configuration.reasoningEffort = settings.openAIReasoningEffort();
    configuration.detail = settings.frameDetail();
    configuration.setup = setup;
    return std::make_shared<ChatGPTProvider>(configuration);
}

std::shared_ptr<const AIProvider> geminiProvider(const AppSettings &settings,
                                                 const QString &baseURL)
{
    std::optional<QString> key = credential(KeychainStore::Key::geminiAPIKey);
    if (!key)
        return nullptr;
    GeminiProvider::Configuration configuration;
    configuration.apiKey = *key;
    configuration.model = settings.geminiModel();
    if (!baseURL.isEmpty())
        configuration.baseURL = baseURL;
    return std::make_shared<GeminiProvider>(configuration);
}

} // namespace

const QList<AIProviderRegistry::Descriptor> &AIProviderRegistry::descriptors()
{
    static const QList<Descriptor> list{
        {QStringLiteral("agent"), QStringLiteral("Coding agent on this computer"), std::nullopt},
        {QStringLiteral("openai"), QStringLiteral("OpenAI API key"),
         KeychainStore::Key::openAIAPIKey},
        {QStringLiteral("chatgpt"), QStringLiteral("ChatGPT account"),
         KeychainStore::Key::chatgptTokens},
        {QStringLiteral("gemini"), QStringLiteral("Gemini (API key)"),
         KeychainStore::Key::geminiAPIKey},
    };
    return list;
}

std::shared_ptr<const AIProvider> AIProviderRegistry::makeProvider(const AppSettings &settings)
{
    return makeProvider(settings, Addresses());
}

std::shared_ptr<const AIProvider> AIProviderRegistry::makeProvider(const AppSettings &settings,
                                                                   const Addresses &addresses)
{
    const QString chosen = settings.aiProviderID();
    if (chosen == u"agent")
        return agentProvider(settings);
    if (chosen == u"openai")
        return openAIProvider(settings);
    if (chosen == u"chatgpt")
        return chatGPTProvider(settings,
                               addresses.chatgpt.value_or(ChatGPTAccountSetup::current()));
    if (chosen == u"gemini")
        return geminiProvider(settings, addresses.geminiBaseURL);
    return nullptr;
}

std::optional<AgentCLI> AIProviderRegistry::selectedAgent(const AppSettings &settings)
{
    const AgentCLI *known = AgentCLI::find(settings.analysisAgentID());
    if (!known)
        return std::nullopt;
    const QString path = settings.analysisAgentPath();
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo executable(path);
    if (!executable.isFile() || !executable.isExecutable())
        return std::nullopt;
    AgentCLI agent = *known;
    agent.path = executable.absoluteFilePath();
    return agent;
}

QString AIProviderRegistry::agentModel(const QString &setting)
{
    return trimmedOfBlanksAndTabs(setting);
}

} // namespace tollix
