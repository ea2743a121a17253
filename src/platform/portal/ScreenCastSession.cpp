#include "platform/portal/ScreenCastSession.h"

#include "platform/portal/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <optional>
#include <utility>

namespace tollix::platform {

namespace {

QString screenCastInterface()
{
    return QStringLiteral("org.freedesktop.portal.ScreenCast");
}
QString sessionInterface()
{
    return QStringLiteral("org.freedesktop.portal.Session");
}

QString missingText()
{
    return QStringLiteral("This desktop offers no screen sharing portal, so Tollix can't record "
                          "the screen. Install xdg-desktop-portal and the portal of your desktop.");
}
QString timedOutText()
{
    return QStringLiteral("The desktop didn't answer the request to share the screen in time.");
}
QString cancelledText()
{
    return QStringLiteral("Sharing the screen was cancelled.");
}
QString failedText()
{
    return QStringLiteral("The desktop couldn't share the screen.");
}
QString endedText()
{
    return QStringLiteral("The desktop ended sharing the screen.");
}

QString describe(const QDBusError &error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownProperty:
    case QDBusError::Disconnected:
        return missingText();
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return timedOutText();
    case QDBusError::InvalidArgs:
        // Properties.GetAll of an interface that the portal does not serve,
        // because no backend of this desktop implements it.
        if (error.message().contains(QLatin1String("interface"), Qt::CaseInsensitive))
            return missingText();
        break;
    default:
        break;
    }
    return failedText() + QStringLiteral(" (%1)").arg(error.message());
}

QString objectPathText(const QVariant &value)
{
    // Early portals hand the session handle out as a string.
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

quint32 unsignedValue(const QVariantMap &properties, const QString &name)
{
    return properties.value(name).toUInt();
}

ScreenCastOffer offerFrom(const QVariantMap &properties)
{
    ScreenCastOffer offer;
    offer.version = unsignedValue(properties, QStringLiteral("version"));
    offer.sourceTypes = unsignedValue(properties, QStringLiteral("AvailableSourceTypes"));
    offer.cursorModes = unsignedValue(properties, QStringLiteral("AvailableCursorModes"));
    return offer;
}

// Reads the ScreenCast portal's properties; done runs unless context goes
// first.
void readOffer(std::function<void(const ScreenCastOffer &)> done, QObject *context,
               std::chrono::milliseconds limit)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QTimer::singleShot(0, context ? context : QCoreApplication::instance(),
                           [done = std::move(done)] { done(ScreenCastOffer{missingText()}); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalRequest::desktopService(), PortalRequest::desktopPath(),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << screenCastInterface();
    auto *watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, static_cast<int>(limit.count())), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, done = std::move(done)] {
                         watcher->deleteLater();
                         const QDBusPendingReply<QVariantMap> reply = *watcher;
                         if (reply.isError()) {
                             done(ScreenCastOffer{describe(reply.error())});
                             return;
                         }
                         ScreenCastOffer offer = offerFrom(reply.value());
                         if (offer.version == 0)
                             offer.error = missingText();
                         done(offer);
                     });
}

struct StreamDescription
{
    quint32 nodeId = 0;
    QSize size;
    QPoint position;
    quint32 sourceType = 0;
};

// A "(ii)" pair of a stream's properties.
std::optional<std::pair<int, int>> intPair(const QVariant &value)
{
    if (!value.canConvert<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    int first = 0;
    int second = 0;
    argument.beginStructure();
    argument >> first >> second;
    argument.endStructure();
    return std::pair{first, second};
}

// The streams of Start's answer: a(ua{sv}), a node id and its properties.
QList<StreamDescription> streamsFrom(const QVariant &value)
{
    QList<StreamDescription> streams;
    if (!value.canConvert<QDBusArgument>())
        return streams;
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        StreamDescription stream;
        QVariantMap properties;
        argument.beginStructure();
        argument >> stream.nodeId >> properties;
        argument.endStructure();
        if (const auto size = intPair(properties.value(QStringLiteral("size"))))
            stream.size = QSize(size->first, size->second);
        if (const auto position = intPair(properties.value(QStringLiteral("position"))))
            stream.position = QPoint(position->first, position->second);
        stream.sourceType = unsignedValue(properties, QStringLiteral("source_type"));
        streams.append(stream);
    }
    argument.endArray();
    return streams;
}

} // namespace

// One run of ScreenCastSession::open(): the portal's steps one after the
// other, each waiting for its Request's answer. It deletes itself when done.
//
// When the caller's context goes, the opening stops at the portal's next
// answer and closes whatever the portal granted by then, without calling
// back. A dialog on screen stays until the person answers it or the choice
// limit passes (see PortalRequest).
class ScreenCastOpening : public QObject
{
    Q_OBJECT
public:
    ScreenCastOpening(const ScreenCastRequest &request, ScreenCastSession::OpenHandler done,
                      QObject *context)
        : m_request(request), m_done(std::move(done)), m_bus(QDBusConnection::sessionBus()),
          m_session(new ScreenCastSession)
    {
        if (context)
            connect(context, &QObject::destroyed, this, [this] { abandon(); });
        connect(m_session.get(), &ScreenCastSession::closed, this, [this] { fail(endedText()); });
    }

    void begin()
    {
        readOffer(
            [this](const ScreenCastOffer &offer) {
                if (!m_abandoned)
                    offered(offer);
                else
                    stop();
            },
            this, m_request.stepLimit);
    }

private:
    using Step = void (ScreenCastOpening::*)(const QVariantMap &results);

    void answered(Step next, const PortalRequest::Outcome &outcome)
    {
        if (m_abandoned) {
            stop();
            return;
        }
        switch (outcome.kind) {
        case PortalRequest::Outcome::Kind::callFailed:
            fail(describe(outcome.error));
            return;
        case PortalRequest::Outcome::Kind::timedOut:
            fail(timedOutText());
            return;
        case PortalRequest::Outcome::Kind::answered:
            break;
        }
        if (outcome.response == PortalRequest::success)
            (this->*next)(outcome.results);
        else if (outcome.response == PortalRequest::cancelled)
            fail(cancelledText(), true);
        else
            fail(failedText());
    }

    void abandon()
    {
        m_abandoned = true;
        m_done = nullptr;
    }

    void offered(const ScreenCastOffer &offer)
    {
        if (!offer.isAvailable()) {
            fail(offer.error);
            return;
        }
        m_offer = offer;
        ask(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), PortalRequest::newToken()}},
            m_request.stepLimit, &ScreenCastOpening::created);
    }

    void created(const QVariantMap &results)
    {
        const QString handle = objectPathText(results.value(QStringLiteral("session_handle")));
        if (handle.isEmpty()) {
            fail(failedText());
            return;
        }
        m_session->watchClosing(handle);

        // A portal that names no source types shares monitors.
        const quint32 offered =
            m_offer.sourceTypes ? m_offer.sourceTypes : quint32(ScreenCastRequest::monitor);
        const quint32 types = m_request.sourceTypes & offered;
        if (types == 0) {
            fail(QStringLiteral("This desktop can't share that kind of source."));
            return;
        }
        QVariantMap options{{QStringLiteral("types"), types}, {QStringLiteral("multiple"), false}};
        // Without a cursor mode the portal hides the pointer.
        if (m_request.cursorAsMetadata && (m_offer.cursorModes & ScreenCastSession::metadata)) {
            options.insert(QStringLiteral("cursor_mode"), quint32(ScreenCastSession::metadata));
            m_session->m_cursorAsMetadata = true;
        } else if (m_offer.cursorModes & ScreenCastSession::embedded) {
            options.insert(QStringLiteral("cursor_mode"), quint32(ScreenCastSession::embedded));
        }
        // Grants that persist came with version 4 of the portal.
        if (m_offer.version >= 4) {
            options.insert(QStringLiteral("persist_mode"), 2u);
            if (!m_request.restoreToken.isEmpty())
                options.insert(QStringLiteral("restore_token"), m_request.restoreToken);
        }
        ask(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(handle))},
            options, m_request.stepLimit, &ScreenCastOpening::selected);
    }

    void selected(const QVariantMap &)
    {
        ask(QStringLiteral("Start"),
            {QVariant::fromValue(QDBusObjectPath(m_session->m_handle)), QString()}, {},
            m_request.choiceLimit, &ScreenCastOpening::started);
    }

    void started(const QVariantMap &results)
    {
        const QList<StreamDescription> streams =
            streamsFrom(results.value(QStringLiteral("streams")));
        if (streams.isEmpty()) {
            fail(QStringLiteral("The desktop shared no screen or window."));
            return;
        }
        const StreamDescription &stream = streams.first();
        m_session->m_nodeId = stream.nodeId;
        m_session->m_size = stream.size;
        m_session->m_position = stream.position;
        m_session->m_sourceType = stream.sourceType;
        m_session->m_restoreToken = results.value(QStringLiteral("restore_token")).toString();
        openRemote();
    }

    void openRemote()
    {
        if (!(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
            fail(QStringLiteral("The session bus can't pass the screen's stream to Tollix."));
            return;
        }
        QDBusMessage call =
            PortalRequest::portalCall(screenCastInterface(), QStringLiteral("OpenPipeWireRemote"));
        call << QVariant::fromValue(QDBusObjectPath(m_session->m_handle)) << QVariantMap();
        auto *watcher = new QDBusPendingCallWatcher(
            m_bus.asyncCall(call, static_cast<int>(m_request.stepLimit.count())), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            watcher->deleteLater();
            if (m_finished)
                return;
            if (m_abandoned) {
                stop();
                return;
            }
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
            if (reply.isError()) {
                fail(describe(reply.error()));
                return;
            }
            if (!reply.value().isValid()) {
                fail(failedText());
                return;
            }
            m_session->m_pipeWire = reply.value();
            succeed();
        });
    }

    // Calls a portal method whose outcome comes in the Response signal of
    // the Request object it makes; next runs with the results on success.
    void ask(const QString &method, QVariantList arguments, const QVariantMap &options,
             std::chrono::milliseconds limit, Step next)
    {
        QDBusMessage call = PortalRequest::portalCall(screenCastInterface(), method);
        arguments.append(options);
        call.setArguments(arguments);
        m_question = PortalRequest::send(
            call, {m_request.stepLimit, limit},
            [this, next](const PortalRequest::Outcome &outcome) { answered(next, outcome); }, this);
    }

    void succeed() { finish(std::move(m_session), QString(), false); }

    void fail(const QString &error, bool cancelled = false) { finish(nullptr, error, cancelled); }

    void finish(std::unique_ptr<ScreenCastSession> session, const QString &error, bool cancelled)
    {
        if (m_finished)
            return;
        if (session)
            session->disconnect(this);
        const ScreenCastSession::OpenHandler done = std::move(m_done);
        stop();
        if (done)
            done(std::move(session), error, cancelled);
    }

    // Ends the opening; a session it still holds closes with it.
    void stop()
    {
        m_finished = true;
        if (m_question)
            m_question->drop();
        deleteLater();
    }

    ScreenCastRequest m_request;
    ScreenCastSession::OpenHandler m_done;
    QDBusConnection m_bus;
    std::unique_ptr<ScreenCastSession> m_session;
    ScreenCastOffer m_offer;
    QPointer<PortalRequest> m_question;
    bool m_finished = false;
    bool m_abandoned = false;
};

void ScreenCastSession::open(const ScreenCastRequest &request, OpenHandler done, QObject *context)
{
    Q_ASSERT(!context || context->thread() == QThread::currentThread());
    auto *opening = new ScreenCastOpening(request, std::move(done), context);
    opening->begin();
}

void ScreenCastSession::queryOffer(OfferHandler done, QObject *context,
                                   std::chrono::milliseconds limit)
{
    readOffer(std::move(done), context, limit);
}

ScreenCastSession::~ScreenCastSession()
{
    if (m_handle.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.disconnect(QString(), m_handle, sessionInterface(), QStringLiteral("Closed"), this,
                   SLOT(portalClosed()));
    if (!m_closed)
        bus.asyncCall(QDBusMessage::createMethodCall(PortalRequest::desktopService(), m_handle,
                                                     sessionInterface(), QStringLiteral("Close")));
}

int ScreenCastSession::pipeWireFd() const
{
    return m_pipeWire.fileDescriptor();
}

quint32 ScreenCastSession::nodeId() const
{
    return m_nodeId;
}

QSize ScreenCastSession::size() const
{
    return m_size;
}

QPoint ScreenCastSession::position() const
{
    return m_position;
}

quint32 ScreenCastSession::sourceType() const
{
    return m_sourceType;
}

QString ScreenCastSession::restoreToken() const
{
    return m_restoreToken;
}

bool ScreenCastSession::cursorAsMetadata() const
{
    return m_cursorAsMetadata;
}

void ScreenCastSession::portalClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    emit closed();
}

void ScreenCastSession::watchClosing(const QString &sessionHandle)
{
    m_handle = sessionHandle;
    QDBusConnection::sessionBus().connect(QString(), m_handle, sessionInterface(),
                                          QStringLiteral("Closed"), this, SLOT(portalClosed()));
}

} // namespace tollix::platform

#include "ScreenCastSession.moc"
