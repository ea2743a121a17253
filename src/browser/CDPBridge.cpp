#include "browser/CDPBridge.h"

#include "browser/CDPPageSocket.h"
#include "model/AppLog.h"
#include "platform/queue/ThreadName.h"

#include <QHash>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPromise>
#include <QThread>
#include <QTimer>

namespace tollix {

// Lives on the bridge's thread and owns everything that talks to the browser.
class CDPBridge::Worker : public QObject, public CDPDispatcher::Sockets
{
public:
    Worker(CDPBridge &bridge, const Options &options)
        : m_bridge(bridge), m_options(options), m_dispatcher(*this, options.host, options.port)
    {
        m_network.setParent(this);
        m_pollTimer.setParent(this);
        m_budgetTimer.setParent(this);
        m_network.setProxy(QNetworkProxy::NoProxy);
        m_pollTimer.setInterval(options.pollIntervalMs);
        connect(&m_pollTimer, &QTimer::timeout, this, &Worker::poll);
        // What a page's busy second held back is kept soon after it, even
        // when the page falls silent.
        m_budgetTimer.setInterval(std::chrono::milliseconds(int(PageBudget::window * 1000)));
        connect(&m_budgetTimer, &QTimer::timeout, this, [this] { m_dispatcher.settleBudgets(); });
    }

    ~Worker() override
    {
        for (CDPPageSocket *socket : std::as_const(m_sockets))
            socket->closeGoingAway();
    }

    CDPDispatcher &dispatcher() { return m_dispatcher; }

    void start()
    {
        fetchVersion();
        if (m_dispatcher.isRunning())
            return;
        m_dispatcher.start();
        m_pollTimer.start();
        m_budgetTimer.start();
        poll();
        AppLog::integrations().info(QStringLiteral("CDP bridge polling %1:%2"),
                                    logPublic(m_options.host), m_options.port);
    }

    void stop()
    {
        m_pollTimer.stop();
        m_budgetTimer.stop();
        m_dispatcher.stop();
        m_bridge.setBrowserVersion(std::nullopt);
    }

    void resolveElement(double screenX, double screenY,
                        std::shared_ptr<QPromise<std::optional<ElementHit>>> promise)
    {
        promise->start();
        const std::optional<int> probe =
            m_dispatcher.sendProbe(screenX, screenY, [promise](std::optional<ElementHit> hit) {
                promise->addResult(std::move(hit));
                promise->finish();
            });
        if (probe) {
            QTimer::singleShot(m_options.probeTimeoutMs, this,
                               [this, id = *probe] { m_dispatcher.expireProbe(id); });
        }
    }

    // Sockets
    void open(const QString &targetId, const QUrl &url) override
    {
        auto *socket = new CDPPageSocket(this);
        socket->onFrame = [this, targetId](const QByteArray &frame) {
            m_dispatcher.handleFrame(targetId, frame);
        };
        socket->onEnded = [this, targetId, socket] {
            if (m_sockets.value(targetId) != socket)
                return;
            m_sockets.remove(targetId);
            socket->deleteLater();
            m_dispatcher.handleSocketFailure(targetId);
        };
        m_sockets.insert(targetId, socket);
        socket->open(url);
    }

    void close(const QString &targetId) override
    {
        if (CDPPageSocket *socket = m_sockets.take(targetId))
            socket->closeGoingAway();
    }

    void send(const QString &targetId, const QByteArray &frame) override
    {
        if (CDPPageSocket *socket = m_sockets.value(targetId))
            socket->send(frame);
    }

private:
    QNetworkReply *get(const QString &path)
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(m_options.host);
        url.setPort(m_options.port);
        url.setPath(path);
        QNetworkRequest request(url);
        request.setTransferTimeout(m_options.requestTimeoutMs);
        QNetworkReply *reply = m_network.get(request);
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        return reply;
    }

    void poll()
    {
        if (!m_dispatcher.isRunning())
            return;
        QNetworkReply *reply = get(QStringLiteral("/json/list"));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            // Only the body counts: a browser that is not there, slow or
            // answering something else leaves everything as it was.
            const QJsonDocument listing = QJsonDocument::fromJson(reply->readAll());
            if (listing.isArray())
                m_dispatcher.handleListing(listing.array());
        });
    }

    void fetchVersion()
    {
        QNetworkReply *reply = get(QStringLiteral("/json/version"));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            const QJsonDocument version = QJsonDocument::fromJson(reply->readAll());
            if (!version.isObject())
                return;
            const QJsonValue browser = version.object().value(QLatin1StringView("Browser"));
            m_bridge.setBrowserVersion(browser.isString() ? std::optional(browser.toString())
                                                          : std::nullopt);
        });
    }

    CDPBridge &m_bridge;
    Options m_options;
    QNetworkAccessManager m_network;
    QTimer m_pollTimer;
    QTimer m_budgetTimer;
    CDPDispatcher m_dispatcher;
    QHash<QString, CDPPageSocket *> m_sockets;
};

CDPBridge::CDPBridge() : CDPBridge(Options{}) {}

CDPBridge::CDPBridge(Options options) : m_options(std::move(options))
{
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QString::fromLatin1(platform::threadNameFor(u"com.tollix.cdp")));
    m_worker = new Worker(*this, m_options);
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
}

CDPBridge::~CDPBridge()
{
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] {
        delete worker;
        QThread::currentThread()->quit();
    });
    m_thread->wait();
}

void CDPBridge::setHooks(CDPDispatcher::Hooks hooks)
{
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, hooks = std::move(hooks)]() mutable {
        worker->dispatcher().setHooks(std::move(hooks));
    });
}

void CDPBridge::start()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->start(); });
}

void CDPBridge::stop()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->stop(); });
}

std::optional<QString> CDPBridge::lastURL() const
{
    return m_worker->dispatcher().lastURL();
}

std::optional<QString> CDPBridge::browserVersion() const
{
    const std::lock_guard lock(m_versionMutex);
    return m_browserVersion;
}

void CDPBridge::setBrowserVersion(std::optional<QString> version)
{
    const std::lock_guard lock(m_versionMutex);
    m_browserVersion = std::move(version);
}

QFuture<std::optional<ElementHit>> CDPBridge::resolveElement(double screenX, double screenY)
{
    auto promise = std::make_shared<QPromise<std::optional<ElementHit>>>();
    QFuture<std::optional<ElementHit>> future = promise->future();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, screenX, screenY, promise] {
        worker->resolveElement(screenX, screenY, promise);
    });
    return future;
}

} // namespace tollix
