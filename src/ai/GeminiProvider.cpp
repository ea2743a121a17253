#include "ai/GeminiProvider.h"

#include "ai/AIProviderError.h"
#include "ai/RequestKey.h"
#include "platform/cancel/CancellationToken.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>

namespace tollix {

namespace {

QString waitingText(double seconds)
{
    return QStringLiteral("Waiting for Gemini to process the video… (%1s)")
        .arg(static_cast<qint64>(seconds));
}

AIProviderError unprocessable(const QString &state)
{
    return AIProviderError::invalidResponse(
        QStringLiteral("Gemini could not process the video (state %1)").arg(state));
}

} // namespace

GeminiProvider::GeminiProvider(Configuration configuration)
    : m_configuration(std::move(configuration))
{}

QString GeminiProvider::id() const
{
    return QStringLiteral("gemini");
}

QString GeminiProvider::displayName() const
{
    return QStringLiteral("Gemini");
}

QString GeminiProvider::modelLabel() const
{
    return m_configuration.model;
}

AIProviderCapabilities GeminiProvider::capabilities() const
{
    return {true, 16};
}

QCoro::Task<void> GeminiProvider::preflight() const
{
    const QString key = co_await currentKey();
    if (key.isEmpty())
        throw AIProviderError::missingCredentials(
            QStringLiteral("Add your Gemini API key in Settings → AI."));
    co_return;
}

QUrl GeminiProvider::url(const QString &path) const
{
    QString base = m_configuration.baseURL;
    if (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + path, QUrl::StrictMode);
}

QFuture<QString> GeminiProvider::currentKey() const
{
    return RequestKey::current(m_configuration.apiKey, m_configuration.storedKey);
}

HttpRequest GeminiProvider::keyedRequest(const QUrl &url, const QByteArray &method,
                                         const QString &key) const
{
    HttpRequest request = AIServiceHTTP::request(url, method, m_configuration.limits);
    request.setHeader("x-goog-api-key", key.toUtf8());
    return request;
}

QCoro::Task<GeminiProvider::File> GeminiProvider::uploadFile(QString filePath, QByteArray mimeType,
                                                             ProgressCallback progress,
                                                             CancellationToken cancellation) const
{
    const QFileInfo info(filePath);
    if (!info.exists())
        throw AIProviderError::invalidResponse(
            QStringLiteral("the recording file “%1” couldn’t be found").arg(info.fileName()));
    const qint64 size = info.size();
    if (size < 1)
        throw AIProviderError::invalidResponse(QStringLiteral("the recording file is empty"));

    const QString key = co_await currentKey();
    HttpRequest start = keyedRequest(url(QStringLiteral("/upload/v1beta/files")), "POST", key);
    start.setHeader("X-Goog-Upload-Protocol", "resumable");
    start.setHeader("X-Goog-Upload-Command", "start");
    start.setHeader("X-Goog-Upload-Header-Content-Length", QByteArray::number(size));
    start.setHeader("X-Goog-Upload-Header-Content-Type", mimeType);
    start.setHeader("Content-Type", "application/json");
    start.body = AIServiceHTTP::compact(
        {{QStringLiteral("file"),
          QJsonObject{{QStringLiteral("displayName"), QStringLiteral("tollix-capture")}}}});
    const HttpTransfer::Result started = co_await AIServiceHTTP::send(start, cancellation);
    AIServiceHTTP::checkResponse(started, errorDetailLimit);
    const QUrl uploadURL(QString::fromUtf8(started.response->header("X-Goog-Upload-URL")),
                         QUrl::StrictMode);
    if (!uploadURL.isValid() || uploadURL.scheme().isEmpty() || uploadURL.host().isEmpty())
        throw AIProviderError::invalidResponse(
            QStringLiteral("Gemini Files API did not return an upload URL"));

    // The upload address itself authorises the bytes: the key stays home.
    HttpRequest bytes = AIServiceHTTP::request(uploadURL, "POST", m_configuration.limits);
    bytes.setHeader("Content-Length", QByteArray::number(size));
    bytes.setHeader("X-Goog-Upload-Offset", "0");
    bytes.setHeader("X-Goog-Upload-Command", "upload, finalize");
    const HttpTransfer::Result uploaded =
        co_await HttpTransfer::upload(HttpTransfer::sharedSession(), bytes, filePath, cancellation);
    AIServiceHTTP::checkResponse(uploaded, errorDetailLimit);

    const QJsonValue file =
        QJsonDocument::fromJson(uploaded.body).object().value(QLatin1String("file"));
    const QJsonValue name = file[QLatin1String("name")];
    const QJsonValue uri = file[QLatin1String("uri")];
    if (!file.isObject() || !name.isString() || !uri.isString())
        throw AIProviderError::invalidResponse(QStringLiteral("unexpected Files API response"));
    const QJsonValue state = file[QLatin1String("state")];
    const QJsonValue type = file[QLatin1String("mimeType")];
    File made{name.toString(), uri.toString(),
              type.isString() ? std::optional<QString>(type.toString()) : std::nullopt};
    const QString firstState = state.isString() ? state.toString() : QStringLiteral("PROCESSING");
    File active = co_await waitUntilActive(made, firstState, progress, cancellation);
    co_return active;
}

QCoro::Task<GeminiProvider::File>
GeminiProvider::waitUntilActive(File file, QString state, ProgressCallback progress,
                                CancellationToken cancellation) const
{
    // Measured on the clock: a look at a busy service may itself take long.
    const platform::Clock &clock =
        m_configuration.clock ? *m_configuration.clock : platform::Clock::system();
    const double started = clock.hostTime();
    const double limit = std::chrono::duration<double>(m_configuration.processingLimit).count();
    while (state == u"PROCESSING") {
        const double waited = clock.hostTime() - started;
        if (waited > limit)
            throw AIProviderError::invalidResponse(QStringLiteral("video processing timed out"));
        if (progress)
            progress(waitingText(waited));
        co_await QCoro::sleepFor(m_configuration.pollInterval);
        cancellation.throwIfCancelled();
        state = co_await fileState(file.name, cancellation);
    }
    if (state != u"ACTIVE")
        throw unprocessable(state);
    co_return file;
}

QCoro::Task<QString> GeminiProvider::fileState(QString name, CancellationToken cancellation) const
{
    const QString key = co_await currentKey();
    HttpRequest request = keyedRequest(url(QStringLiteral("/v1beta/") + name), "GET", key);
    const HttpTransfer::Result answer = co_await AIServiceHTTP::send(request, cancellation);
    AIServiceHTTP::checkResponse(answer, errorDetailLimit);
    const QJsonValue state =
        AIServiceHTTP::parse(answer.body).object().value(QLatin1String("state"));
    co_return state.isString() ? state.toString() : QStringLiteral("PROCESSING");
}

QCoro::Task<void> GeminiProvider::deleteFile(Configuration configuration, QString name)
{
    const GeminiProvider provider(std::move(configuration));
    try {
        const QString key = co_await provider.currentKey();
        HttpRequest request =
            provider.keyedRequest(provider.url(QStringLiteral("/v1beta/") + name), "DELETE", key);
        co_await AIServiceHTTP::send(request);
    } catch (...) {
        // Nothing waits for the removal; a file left over expires on the
        // service by itself.
    }
}

} // namespace tollix
