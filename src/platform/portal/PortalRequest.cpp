#include "platform/portal/PortalRequest.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QRandomGenerator>

namespace tollix::platform {

namespace {

QString requestInterface()
{
    return QStringLiteral("org.freedesktop.portal.Request");
}

int milliseconds(std::chrono::milliseconds limit)
{
    return static_cast<int>(limit.count());
}

} // namespace

QString PortalRequest::desktopService()
{
    return QStringLiteral("org.freedesktop.portal.Desktop");
}

QString PortalRequest::desktopPath()
{
    return QStringLiteral("/org/freedesktop/portal/desktop");
}

QDBusMessage PortalRequest::portalCall(const QString &interface, const QString &method,
                                       const QString &service)
{
    return QDBusMessage::createMethodCall(service, desktopPath(), interface, method);
}

// ":1.42" becomes "1_42".
QString PortalRequest::handlePath(const QString &kind, const QString &token)
{
    QString sender = QDBusConnection::sessionBus().baseService();
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return desktopPath() + u'/' + kind + u'/' + sender + u'/' + token;
}

QString PortalRequest::newToken()
{
    static QAtomicInteger<quint32> counter;
    return QStringLiteral("tollix_%1_%2")
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

PortalRequest *PortalRequest::send(QDBusMessage call, Limits limits, Handler done, QObject *parent)
{
    auto *request = new PortalRequest(limits, std::move(done), parent);
    request->call(std::move(call));
    return request;
}

PortalRequest::PortalRequest(Limits limits, Handler done, QObject *parent)
    : QObject(parent), m_limits(limits), m_done(std::move(done))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &PortalRequest::timedOut);
}

PortalRequest::~PortalRequest()
{
    stopListening();
}

void PortalRequest::call(QDBusMessage call)
{
    const QString token = newToken();
    QList<QVariant> arguments = call.arguments();
    QVariantMap options = arguments.isEmpty() ? QVariantMap() : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    call.setArguments(arguments);

    m_service = call.service();
    // Signals are matched here, not by the bus: naming the sender in the
    // subscription makes Qt ask the bus for its owner, waiting on this
    // thread.
    if (m_service.startsWith(u':'))
        m_answerer = m_service;
    listenOn(handlePath(QStringLiteral("request"), token));

    auto *watcher = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(call, milliseconds(m_limits.reply)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        replied(watcher->reply());
    });
}

void PortalRequest::replied(const QDBusMessage &reply)
{
    if (m_finished)
        return;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        Outcome outcome;
        outcome.kind = Outcome::Kind::callFailed;
        outcome.error = QDBusError(reply);
        finish(outcome);
        return;
    }
    // Portals before version 0.9 chose their own path; the answer then
    // comes there.
    const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!path.isEmpty() && path != m_path)
        listenOn(path);
    m_deadline.start(m_limits.answer);
}

void PortalRequest::listenOn(const QString &path)
{
    stopListening();
    m_path = path;
    QDBusConnection::sessionBus().connect(QString(), m_path, requestInterface(),
                                          QStringLiteral("Response"), this,
                                          SLOT(responded(uint, QVariantMap, QDBusMessage)));
}

void PortalRequest::stopListening()
{
    if (m_path.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(QString(), m_path, requestInterface(),
                                             QStringLiteral("Response"), this,
                                             SLOT(responded(uint, QVariantMap, QDBusMessage)));
    m_path.clear();
}

void PortalRequest::responded(uint response, const QVariantMap &results,
                              const QDBusMessage &message)
{
    if (m_finished || message.path() != m_path ||
        (!m_answerer.isEmpty() && message.service() != m_answerer))
        return;
    Outcome outcome;
    outcome.response = response;
    outcome.results = results;
    finish(outcome);
}

// Past the limit nobody waits for the dialog any more: it goes.
void PortalRequest::timedOut()
{
    if (m_finished)
        return;
    if (!m_path.isEmpty()) {
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            m_service, m_path, requestInterface(), QStringLiteral("Close")));
    }
    Outcome outcome;
    outcome.kind = Outcome::Kind::timedOut;
    finish(outcome);
}

void PortalRequest::drop()
{
    m_finished = true;
    m_done = nullptr;
    m_deadline.stop();
    stopListening();
    deleteLater();
}

void PortalRequest::finish(const Outcome &outcome)
{
    const Handler done = std::move(m_done);
    drop();
    if (done)
        done(outcome);
}

} // namespace tollix::platform
