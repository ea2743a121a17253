#pragma once

#include "ai/AIProviderError.h"
#include "app/ports/AnalysisSettingsPort.h"
#include "app/problems/ProblemsController.h"
#include "model/CancellationError.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"

#include <QFuture>
#include <QMap>
#include <QPromise>
#include <QSemaphore>
#include <QStringList>

#include <QCoro/QCoroFuture>

namespace tollix::test {

// A provider whose connection tests and model lists wait until the test
// answers them, oldest first.
class ScriptedProvider final : public AIProvider
{
public:
    explicit ScriptedProvider(QString id,
                              QString name = QStringLiteral("Claude Code on this computer"))
        : m_id(std::move(id)), m_name(std::move(name))
    {}

    QString id() const override { return m_id; }
    QString displayName() const override { return m_name; }
    QString modelLabel() const override { return m_id; }
    AIProviderCapabilities capabilities() const override { return {}; }
    QCoro::Task<AIAnalysisResult> analyze(BugAnalysisRequest, ProgressCallback,
                                          CancellationToken) const override
    {
        throw AIProviderError::invalidResponse(QStringLiteral("not in these tests"));
    }
    QCoro::Task<QString> testConnection() const override
    {
        QFuture<QString> future = ask(tests);
        co_return co_await future;
    }
    QCoro::Task<QStringList> listModels() const override
    {
        QFuture<QStringList> future = ask(lists);
        co_return co_await future;
    }
    QCoro::Task<void> preflight() const override { co_return; }

    template<class T> static void answer(QPromise<T> &promise, const T &value)
    {
        promise.addResult(value);
        promise.finish();
    }
    template<class T> static void fail(QPromise<T> &promise, const QString &message)
    {
        promise.setException(AIProviderError::invalidResponse(message));
        promise.finish();
    }

    mutable QList<std::shared_ptr<QPromise<QString>>> tests;
    mutable QList<std::shared_ptr<QPromise<QStringList>>> lists;

private:
    template<class T> static QFuture<T> ask(QList<std::shared_ptr<QPromise<T>>> &asked)
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        asked.append(promise);
        return promise->future();
    }

    QString m_id;
    QString m_name;
};

// The AI analysis page's port over plain fields: a keyring map written at
// once, and calls recorded by name.
class FakeAnalysisSettingsPort final : public AnalysisSettingsPort
{
public:
    // What makeProvider answers.
    std::shared_ptr<ScriptedProvider> provider;
    QList<AgentCLI> scanned;
    // When set, a scan answers only once the test released it.
    std::shared_ptr<QSemaphore> scanGate;
    // When set, scans with this instead of answering scanned.
    std::function<QList<AgentCLI>()> scanWith;
    std::optional<AgentStatus> agentStatus;
    QMap<KeychainStore::Key, QString> keyring;
    // "check", "recheck", "resume", "retry", "save <key> <text>", in order.
    QStringList calls;
    // Keyring answers held back until released (none: answered at once).
    bool holdKeyring = false;
    QList<std::function<void()>> heldKeyring;
    // The sign-in's answer, waited for until settled or cancelled, and its
    // cancellation.
    std::shared_ptr<QPromise<ChatGPTTokens>> signIn;
    std::optional<CancellationToken> signInCancellation;

    std::shared_ptr<const AIProvider> makeProvider() const override { return provider; }
    std::function<QList<AgentCLI>()> agentScanner() const override
    {
        if (scanWith)
            return scanWith;
        return [found = scanned, gate = scanGate] {
            if (gate)
                gate->acquire();
            return found;
        };
    }
    std::optional<AgentStatus> analysisAgentStatus() const override { return agentStatus; }
    void setAnalysisAgentStatus(const std::optional<AgentStatus> &status) override
    {
        agentStatus = status;
        emit analysisAgentStatusChanged();
    }
    void checkAnalysisAgent() override { calls << QStringLiteral("check"); }
    void recheckAIProvider() override { calls << QStringLiteral("recheck"); }
    void resumeWaitingAnalyses() override { calls << QStringLiteral("resume"); }
    void scheduleAnalysisRetry() override { calls << QStringLiteral("retry"); }
    QString redacted(const QString &text) const override
    {
        QString masked = text;
        for (const QString &secret : keyring)
            if (!secret.isEmpty())
                masked.replace(secret, QStringLiteral("••••"));
        return masked;
    }
    void readKey(KeychainStore::Key key, std::function<void(std::optional<QString>)> done) override
    {
        keyringJob([this, key, done] {
            done(keyring.contains(key) ? std::optional<QString>(keyring.value(key)) : std::nullopt);
        });
    }
    void saveKey(KeychainStore::Key key, const QString &typed,
                 std::function<void()> landed = {}) override
    {
        calls << QStringLiteral("save %1 %2").arg(toText(key), typed);
        keyringJob([this, key, text = typed.trimmed(), landed] {
            if (text.isEmpty())
                keyring.remove(key);
            else
                keyring.insert(key, text);
            if (landed)
                landed();
        });
    }
    QCoro::Task<ChatGPTTokens> signInChatGPT(CancellationToken cancellation) override
    {
        auto promise = std::make_shared<QPromise<ChatGPTTokens>>();
        promise->start();
        signIn = promise;
        signInCancellation = cancellation;
        // As the real sign-in, a cancelled one ends at once.
        const CancellationToken::Subscription cancelling = cancellation.onCancel([promise] {
            if (promise->future().isFinished())
                return;
            promise->setException(CancellationError());
            promise->finish();
        });
        QFuture<ChatGPTTokens> future = promise->future();
        co_return co_await future;
    }

    void releaseKeyring()
    {
        const auto held = std::exchange(heldKeyring, {});
        for (const auto &job : held)
            job();
    }

private:
    void keyringJob(std::function<void()> job)
    {
        if (holdKeyring)
            heldKeyring.append(std::move(job));
        else
            job();
    }
};

// What the AI analysis page reads: settings in memory of a user who has
// finished setup, the problems, and the port's fake.
struct AnalysisPageModel
{
    AnalysisPageModel() { settings.setHasCompletedOnboarding(true); }

    std::optional<FixableProblem> problem(FixableProblem::Key key) const
    {
        const auto found = problems.problems().constFind(key);
        if (found == problems.problems().constEnd())
            return std::nullopt;
        return *found;
    }

    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    ProblemsController problems{settings, nullptr, nullptr, [](const FixableProblem::Place &) {}};
    FakeAnalysisSettingsPort port;
};

} // namespace tollix::test
