#include "update/FeedUpdateDriver.h"

#include "model/AppLog.h"
#include "update/UpdateError.h"
#include "update/UpdateFeed.h"
#include "update/UpdateSignature.h"
#include "update/UpdateStage.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <QCoro/QCoroNetworkReply>

namespace tollix {

namespace {

[[noreturn]] void fail(UpdateError::Code code, const QString &message)
{
    throw UpdateError(code, message);
}

} // namespace

FeedUpdateDriver::Options FeedUpdateDriver::defaultOptions(const UpdateConfiguration &configuration)
{
    Options options;
    options.configuration = configuration;
    options.currentVersion = QCoreApplication::applicationVersion();
    if (options.currentVersion.isEmpty())
        options.currentVersion = QStringLiteral(TOLLIX_VERSION);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    options.stagingFolder = QDir(cache).filePath(QStringLiteral("tollix/update"));
    options.installedProgram = QCoreApplication::applicationFilePath();
    return options;
}

FeedUpdateDriver::FeedUpdateDriver(Options options, QObject *parent)
    : UpdateDriver(parent), m_options(std::move(options)),
      m_network(new QNetworkAccessManager(this))
{
    if (!m_options.startProgram) {
        m_options.startProgram = [](const QString &program) {
            return QProcess::startDetached(program, {});
        };
    }
}

FeedUpdateDriver::~FeedUpdateDriver() = default;

void FeedUpdateDriver::start()
{
    if (m_started || !m_options.configuration.isConfigured())
        return;
    m_started = true;
    emit canCheckChanged(canCheck());
}

void FeedUpdateDriver::checkInBackground()
{
    check(false);
}

void FeedUpdateDriver::checkByUser()
{
    check(true);
}

void FeedUpdateDriver::check(bool byUser)
{
    if (!canCheck())
        return;
    setChecking(true);
    runCycle(this, byUser);
}

void FeedUpdateDriver::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    emit canCheckChanged(canCheck());
}

QCoro::Task<void> FeedUpdateDriver::runCycle(QPointer<FeedUpdateDriver> self, bool byUser)
{
    int code = 0;
    QString message;
    try {
        co_await self->cycle(byUser);
    } catch (const UpdateError &error) {
        code = int(error.code());
        message = error.description();
    } catch (const std::exception &error) {
        code = int(UpdateError::Code::staging);
        message = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    self->m_lastCheck = QDateTime::currentDateTimeUtc();
    emit self->lastCheckChanged(*self->m_lastCheck);
    self->setChecking(false);
    if (byUser && code != 0)
        emit self->userCheckAnswered(message);
    emit self->cycleFinished(code, message);
}

QCoro::Task<void> FeedUpdateDriver::cycle(bool byUser)
{
    QPointer<FeedUpdateDriver> self(this);
    const UpdateConfiguration &configuration = m_options.configuration;
    const QByteArray feed = co_await fetch(*configuration.feedURL, m_options.feedByteLimit);
    if (!self)
        co_return;
    const QList<UpdateItem> items = UpdateFeed::parse(feed);
    const std::optional<UpdateItem> item =
        UpdateFeed::newest(items, m_options.currentVersion, allowedChannels());
    if (!item)
        fail(UpdateError::Code::noUpdateFound,
             QStringLiteral("Tollix %1 is the newest version.").arg(m_options.currentVersion));
    if (m_stagedProgram && m_stagedVersion == item->displayVersion) {
        emit updateStaged(m_stagedVersion);
        co_return;
    }
    if (!m_automaticDownloads && !byUser) {
        emit updateAvailable(item->displayVersion, false);
        co_return;
    }

    emit updateFound(item->displayVersion);
    const QByteArray archive = co_await fetch(item->url, m_options.archiveByteLimit);
    if (!self)
        co_return;
    if (archive.size() != item->length)
        fail(UpdateError::Code::badArchive,
             QStringLiteral("The update's archive is incomplete; it was not installed."));
    if (!UpdateSignature::verify(configuration.publicKey, archive, item->signature))
        fail(UpdateError::Code::badSignature,
             QStringLiteral("The update's signature does not match; it was not installed."));
    const QString folder = m_options.stagingFolder;
    const QString program = co_await UpdateStage::unpack(archive, folder);
    if (!self)
        co_return;
    m_stagedProgram = program;
    m_stagedVersion = item->displayVersion;
    emit updateStaged(m_stagedVersion);
}

QCoro::Task<QByteArray> FeedUpdateDriver::fetch(QUrl url, qint64 limit)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(m_options.tls);
    request.setTransferTimeout(m_options.transferTimeoutMs);
    // Never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    // The reply goes with the driver when the driver goes first.
    const QPointer<QNetworkReply> alive(reply);
    const auto release = qScopeGuard([alive] {
        if (alive)
            alive->deleteLater();
    });
    bool tooLarge = false;
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, limit, &tooLarge](qint64 received, qint64 total) {
                if (received > limit || total > limit) {
                    tooLarge = true;
                    reply->abort();
                }
            });
    co_await reply;
    if (!alive)
        fail(UpdateError::Code::network, QStringLiteral("The update check was cancelled."));
    if (tooLarge)
        fail(UpdateError::Code::badArchive,
             QStringLiteral("The download from %1 is larger than expected.").arg(url.host()));
    if (reply->error() != QNetworkReply::NoError)
        fail(UpdateError::Code::network,
             QStringLiteral("Could not reach %1: %2").arg(url.host(), reply->errorString()));
    co_return reply->readAll();
}

void FeedUpdateDriver::installAndRelaunch()
{
    if (!m_stagedProgram)
        return;
    m_relaunch = true;
    emit quitRequested();
}

void FeedUpdateDriver::finishBeforeExit()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_stagedProgram) {
        try {
            UpdateStage::install(*m_stagedProgram, m_options.installedProgram);
            AppLog::app().info("Update %1 installed", logPublic(m_stagedVersion));
            m_stagedProgram.reset();
        } catch (const UpdateError &error) {
            AppLog::app().error("Update %1 not installed: %2", logPublic(m_stagedVersion),
                                logPublic(error.description()));
        }
    }
    // Asked to restart: the user gets the program back, updated or not.
    if (m_relaunch && !m_options.startProgram(m_options.installedProgram))
        AppLog::app().error("Could not start %1 again", logPublic(m_options.installedProgram));
}

} // namespace tollix
