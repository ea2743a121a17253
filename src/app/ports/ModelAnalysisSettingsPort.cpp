#include "app/ports/ModelAnalysisSettingsPort.h"

#include "ai/AgentCLIScanner.h"
#include "ai/ChatGPTSignIn.h"
#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/analysis/AnalysisRunController.h"
#include "app/filing/FilingController.h"
#include "app/filing/KeyringQueue.h"
#include "app/filing/KeyringSnapshot.h"

#include <QPointer>

#include <QCoro/QCoroFuture>

namespace tollix {

ModelAnalysisSettingsPort::ModelAnalysisSettingsPort(AppModel &model, QObject *parent)
    : AnalysisSettingsPort(parent), m_model(model), m_keyring(new KeyringQueue(this))
{
    connect(&model.analysis(), &AnalysisController::analysisAgentStatusChanged, this,
            &AnalysisSettingsPort::analysisAgentStatusChanged);
}

std::shared_ptr<const AIProvider> ModelAnalysisSettingsPort::makeProvider() const
{
    return m_model.analysisRuns().makeProvider();
}

std::function<QList<AgentCLI>()> ModelAnalysisSettingsPort::agentScanner() const
{
    return [] { return AgentCLIScanner::scan(); };
}

std::optional<AgentStatus> ModelAnalysisSettingsPort::analysisAgentStatus() const
{
    return m_model.analysis().analysisAgentStatus();
}

void ModelAnalysisSettingsPort::setAnalysisAgentStatus(const std::optional<AgentStatus> &status)
{
    m_model.analysis().setAnalysisAgentStatus(status);
}

void ModelAnalysisSettingsPort::checkAnalysisAgent()
{
    m_model.analysis().checkAnalysisAgent(false);
}

void ModelAnalysisSettingsPort::recheckAIProvider()
{
    m_model.analysis().recheckAIProvider();
}

void ModelAnalysisSettingsPort::resumeWaitingAnalyses()
{
    m_model.analysis().resumeWaitingAnalyses();
}

void ModelAnalysisSettingsPort::scheduleAnalysisRetry()
{
    m_model.analysis().scheduleAnalysisRetry();
}

QString ModelAnalysisSettingsPort::redacted(const QString &text) const
{
    return m_model.filing().redactedFailure(text);
}

void ModelAnalysisSettingsPort::readKey(KeychainStore::Key key,
                                        std::function<void(std::optional<QString>)> done)
{
    m_keyring->read(key, std::move(done));
}

void ModelAnalysisSettingsPort::saveKey(KeychainStore::Key key, const QString &typed,
                                        std::function<void()> landed)
{
    if (!landed) {
        m_keyring->save(key, typed);
        return;
    }
    // Whether a provider can be made is taken from the model's reading of
    // the keyring: landed waits until that reading holds this write.
    const QPointer<KeyringSnapshot> keyring(&m_model.filing().keyring());
    m_keyring->save(key, typed, [keyring, landed = std::move(landed)] {
        if (!keyring) {
            landed();
            return;
        }
        keyring->fresh().then(keyring, [landed](const KeyringSnapshot::Contents &) { landed(); });
    });
}

QCoro::Task<ChatGPTTokens> ModelAnalysisSettingsPort::signInChatGPT(CancellationToken cancellation)
{
    // The sign-in ends with the browser's callback, the cancellation or its
    // own time limit.
    auto signIn = std::make_unique<ChatGPTSignIn>(ChatGPTAccountSetup::current(),
                                                  platform::systemBrowserOpener());
    QCoro::Task<ChatGPTTokens> signingIn = signIn->signIn(std::move(cancellation));
    const QPointer<KeyringSnapshot> keyring(&m_model.filing().keyring());
    ChatGPTTokens tokens = co_await std::move(signingIn);
    // The caller makes the provider next, from the model's reading of the
    // keyring: that reading is to hold the sign-in just stored.
    if (keyring) {
        QFuture<KeyringSnapshot::Contents> reading = keyring->fresh();
        co_await reading;
    }
    co_return tokens;
}

} // namespace tollix
