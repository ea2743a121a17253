#pragma once

#include "ai/AIProvider.h"
#include "ai/AIServiceHTTP.h"
#include "ai/ChatGPTAccountSetup.h"
#include "ai/ChatGPTTokens.h"
#include "model/FrameDetail.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace tollix {

// Analyses captures on the user's ChatGPT plan: one streamed request to the
// ChatGPT back end with the signed-in account's access token, the schema
// written into the last prompt text, and the answer read from a server-sent
// event stream as it arrives. Holds no token: every operation takes a
// current one from ChatGPTAuth.
class ChatGPTProvider : public AIProvider
{
public:
    struct Configuration
    {
        QString model;
        QString reasoningEffort;
        FrameDetail detail = FrameDetail::high;
        ChatGPTAccountSetup setup;
        ServiceLimits limits{std::chrono::seconds(900), std::chrono::seconds(1200)};
        // The time the tokens' expiry is judged against.
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    // What the event stream yields.
    struct StreamAnswer
    {
        QString text;
        std::optional<qint64> inputTokens;
        std::optional<qint64> outputTokens;

        bool operator==(const StreamAnswer &) const = default;
    };

    // Reads one event stream line by line, as the lines come.
    class EventReader
    {
    public:
        // A report is a few pages; a model that writes on and on is stopped.
        static constexpr qsizetype defaultTextLimit = 4 * 1024 * 1024;

        // textLimit: the most bytes of answer text (in UTF-8) that are kept.
        explicit EventReader(ProgressCallback progress, qsizetype textLimit = defaultTextLimit)
            : m_progress(std::move(progress)), m_textLimit(textLimit)
        {}
        // Throws AIProviderError for an event that reports a failure, and
        // once the text grows past the limit.
        void line(const QByteArray &line);
        // Throws AIProviderError when no text arrived.
        StreamAnswer finish() const;

    private:
        ProgressCallback m_progress;
        qsizetype m_textLimit;
        qsizetype m_textBytes = 0;
        StreamAnswer m_answer;
        bool m_writingReported = false;
    };

    explicit ChatGPTProvider(Configuration configuration);

    const Configuration &configuration() const { return m_configuration; }

    QString id() const override;
    QString displayName() const override;
    QString modelLabel() const override;
    AIProviderCapabilities capabilities() const override;

    QCoro::Task<AIAnalysisResult> analyze(BugAnalysisRequest request, ProgressCallback progress,
                                          CancellationToken cancellation) const override;
    QCoro::Task<QString> testConnection() const override;
    QCoro::Task<QStringList> listModels() const override;
    QCoro::Task<void> preflight() const override;

    QJsonObject requestBody(const BugAnalysisRequest &request) const;
    // The model ids of a models answer, sorted.
    static QStringList modelIDs(const QByteArray &body);

private:
    QCoro::Task<ChatGPTTokens> tokens() const;
    QCoro::Task<StreamAnswer> streamResponse(QJsonObject body, ChatGPTTokens tokens,
                                             ProgressCallback progress,
                                             CancellationToken cancellation) const;

    Configuration m_configuration;
};

} // namespace tollix
