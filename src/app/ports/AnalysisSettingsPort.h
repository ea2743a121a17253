#pragma once

#include "ai/AIProvider.h"
#include "ai/ChatGPTTokens.h"
#include "app/analysis/AgentStatus.h"
#include "model/AgentCLI.h"
#include "model/CancellationToken.h"
#include "storage/KeychainStore.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

// What the AI analysis page and its coding agent block do beyond the
// settings and the problems: the provider and the analyses, the agent's
// status, the keyring, the agent scan and the ChatGPT sign-in. Main thread;
// the keys and the agent scan are reached off it.
class AnalysisSettingsPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The provider the settings choose now; none when it cannot be made yet.
    virtual std::shared_ptr<const AIProvider> makeProvider() const = 0;
    // The catalogue with each installed tool's path and problem. Blocks:
    // the pages call it on a worker thread.
    virtual std::function<QList<AgentCLI>()> agentScanner() const = 0;

    virtual std::optional<AgentStatus> analysisAgentStatus() const = 0;
    virtual void setAnalysisAgentStatus(const std::optional<AgentStatus> &status) = 0;
    // The free status check of the chosen agent, without a toast.
    virtual void checkAnalysisAgent() = 0;
    virtual void recheckAIProvider() = 0;
    virtual void resumeWaitingAnalyses() = 0;
    virtual void scheduleAnalysisRetry() = 0;
    // A failure text as it may be shown: stored secrets masked.
    virtual QString redacted(const QString &text) const = 0;

    // The keyring's items are read and written one after another, in the
    // order asked, away from the main thread; the answers come back on it.
    virtual void readKey(KeychainStore::Key key,
                         std::function<void(std::optional<QString>)> done) = 0;
    // Stores the typed text trimmed, or deletes the item when nothing is
    // left; landed runs once this write and every earlier one are done and
    // the model's reading of the keyring holds them.
    virtual void saveKey(KeychainStore::Key key, const QString &typed,
                         std::function<void()> landed = {}) = 0;

    // Signs in to ChatGPT through the browser and stores the tokens; fails
    // with the sign-in's own errors. Cancelling ends the wait for the
    // browser at once, freeing the sign-in's port, with CancellationError.
    virtual QCoro::Task<ChatGPTTokens> signInChatGPT(CancellationToken cancellation) = 0;

signals:
    void analysisAgentStatusChanged();
};

} // namespace tollix
