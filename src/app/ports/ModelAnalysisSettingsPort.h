#pragma once

#include "app/ports/AnalysisSettingsPort.h"

namespace tollix {

class AppModel;
class KeyringQueue;

// The AI analysis page's port, answered by the model, the keyring and the
// agent scanner.
class ModelAnalysisSettingsPort final : public AnalysisSettingsPort
{
    Q_OBJECT

public:
    explicit ModelAnalysisSettingsPort(AppModel &model, QObject *parent = nullptr);

    std::shared_ptr<const AIProvider> makeProvider() const override;
    std::function<QList<AgentCLI>()> agentScanner() const override;
    std::optional<AgentStatus> analysisAgentStatus() const override;
    void setAnalysisAgentStatus(const std::optional<AgentStatus> &status) override;
    void checkAnalysisAgent() override;
    void recheckAIProvider() override;
    void resumeWaitingAnalyses() override;
    void scheduleAnalysisRetry() override;
    QString redacted(const QString &text) const override;
    void readKey(KeychainStore::Key key, std::function<void(std::optional<QString>)> done) override;
    void saveKey(KeychainStore::Key key, const QString &typed,
                 std::function<void()> landed = {}) override;
    QCoro::Task<ChatGPTTokens> signInChatGPT(CancellationToken cancellation) override;

private:
    AppModel &m_model;
    KeyringQueue *m_keyring;
};

} // namespace tollix
