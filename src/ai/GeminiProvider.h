#pragma once

#include "ai/AIProvider.h"
#include "ai/AIServiceHTTP.h"
#include "platform/clock/Clock.h"
#include "storage/KeychainStore.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace tollix {

// Analyses captures through the Gemini API with the user's API key. The
// only provider that is sent the recording itself: the clip is uploaded
// through the Files API (streamed from disk), and once the service has
// processed it, one content request carries the video by reference, the
// drawings inline and the report schema in its last text. The uploaded file
// is removed after the content request, whatever its outcome.
class GeminiProvider : public AIProvider
{
public:
    struct Configuration
    {
        QString apiKey;
        // Where the key is kept: when set, each request reads it from there
        // and apiKey is not used.
        std::optional<KeychainStore::Key> storedKey;
        // Without the "models/" prefix.
        QString model;
        // The API's host; tests point it at a fake.
        QString baseURL = QStringLiteral("https://generativelanguage.googleapis.com");
        ServiceLimits limits{std::chrono::seconds(300), std::chrono::seconds(1200)};
        // Between two looks at an uploaded file that is still processing.
        std::chrono::milliseconds pollInterval{2000};
        // How long the service may take to process an uploaded file, however
        // long each look at it takes.
        std::chrono::seconds processingLimit{300};
        // The clock that time is read from; the system's when none is given.
        const platform::Clock *clock = nullptr;
    };

    // An uploaded file.
    struct File
    {
        // The resource name; "/v1beta/" and the name address the file.
        QString name;
        QString uri;
        std::optional<QString> mimeType;

        bool operator==(const File &) const = default;
    };

    // What a content request yields.
    struct Answer
    {
        // Never empty.
        QString text;
        std::optional<qint64> inputTokens;
        std::optional<qint64> outputTokens;

        bool operator==(const Answer &) const = default;
    };

    explicit GeminiProvider(Configuration configuration);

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

    // Uploads the file and waits until the service has processed it, telling
    // progress how long it has waited.
    QCoro::Task<File> uploadFile(QString filePath, QByteArray mimeType, ProgressCallback progress,
                                 CancellationToken cancellation) const;
    // The processing state of an uploaded file; "PROCESSING" when the answer
    // names none.
    QCoro::Task<QString> fileState(QString name, CancellationToken cancellation) const;
    // Asks the service to remove the file and ignores how that goes. Takes
    // the configuration by value, so a removal started and left to run keeps
    // what it needs after the provider is gone.
    static QCoro::Task<void> deleteFile(Configuration configuration, QString name);

    // The body of the content request for an uploaded clip.
    QJsonObject requestBody(const BugAnalysisRequest &request, const File &video) const;
    // Sends a content request and reads its answer.
    QCoro::Task<Answer> generateContent(QJsonObject body, CancellationToken cancellation) const;
    // The answer text and counts of a content-request body. Throws
    // AIProviderError, or json::DecodeError for a body that is not JSON.
    static Answer parseAnswer(const QByteArray &body);
    // The report in an answer.
    static AIAnalysisResult result(const Answer &answer);
    // The ids of the models that generate content and are Gemini's, sorted.
    static QStringList usableModels(const QByteArray &modelsBody);

private:
    // Error bodies are quoted up to this many characters.
    static constexpr qsizetype errorDetailLimit = 600;

    QUrl url(const QString &path) const;
    // The key as the next request carries it.
    QFuture<QString> currentKey() const;
    HttpRequest keyedRequest(const QUrl &url, const QByteArray &method, const QString &key) const;
    QCoro::Task<File> waitUntilActive(File file, QString state, ProgressCallback progress,
                                      CancellationToken cancellation) const;

    Configuration m_configuration;
};

} // namespace tollix
