#include "portal/FakeScreenCastPortal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>

#include <unistd.h>

namespace tollix::test {

// A stream of Start's answer, a(ua{sv}), and a "(ii)" pair of its
// properties.
struct FakeStream
{
    uint node = 0;
    QVariantMap properties;
};

struct FakePair
{
    int first = 0;
    int second = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const FakeStream &stream)
{
    argument.beginStructure();
    argument << stream.node << stream.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, FakeStream &stream)
{
    argument.beginStructure();
    argument >> stream.node >> stream.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const FakePair &pair)
{
    argument.beginStructure();
    argument << pair.first << pair.second;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, FakePair &pair)
{
    argument.beginStructure();
    argument >> pair.first >> pair.second;
    argument.endStructure();
    return argument;
}

} // namespace tollix::test

Q_DECLARE_METATYPE(tollix::test::FakeStream)
Q_DECLARE_METATYPE(tollix::test::FakePair)

namespace tollix::test {

// The Request object of one call: the caller may withdraw it.
class FakePortalRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    explicit FakePortalRequest(FakeScreenCastPortal &portal) : m_portal(portal) {}

public slots:
    void Close() { m_portal.countRequestClose(); }

private:
    FakeScreenCastPortal &m_portal;
};

// The Session object: the caller closes it when done.
class FakePortalSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    explicit FakePortalSession(FakeScreenCastPortal &portal) : m_portal(portal) {}

public slots:
    void Close() { m_portal.countSessionClose(); }

private:
    FakeScreenCastPortal &m_portal;
};

FakeScreenCastPortal::FakeScreenCastPortal(FakePortalSettings settings) : m_settings(settings)
{
    qDBusRegisterMetaType<FakeStream>();
    qDBusRegisterMetaType<QList<FakeStream>>();
    qDBusRegisterMetaType<FakePair>();
    if (pipe(m_pipe) != 0)
        m_pipe[0] = m_pipe[1] = -1;
}

FakeScreenCastPortal::~FakeScreenCastPortal()
{
    for (int end : m_pipe) {
        if (end >= 0)
            close(end);
    }
}

bool FakeScreenCastPortal::publish()
{
    return m_bus.publish(this);
}

QDBusObjectPath FakeScreenCastPortal::CreateSession(const QVariantMap &options,
                                                    const QDBusMessage &call)
{
    m_caller = call.service();
    m_sessionPath =
        FakePortalBus::handlePath(QStringLiteral("session"), m_caller,
                                  options.value(QStringLiteral("session_handle_token")).toString());
    m_objects.push_back(std::make_unique<FakePortalSession>(*this));
    m_bus.connection().registerObject(m_sessionPath, m_objects.back().get(),
                                      QDBusConnection::ExportAllSlots);
    const QString path = request(options, call);
    respond(path, 0, {{QStringLiteral("session_handle"), m_sessionPath}});
    return QDBusObjectPath(path);
}

QDBusObjectPath FakeScreenCastPortal::SelectSources(const QDBusObjectPath &,
                                                    const QVariantMap &options,
                                                    const QDBusMessage &call)
{
    m_selectedOptions = options;
    const QString path = request(options, call);
    respond(path, 0, {});
    return QDBusObjectPath(path);
}

QDBusObjectPath FakeScreenCastPortal::Start(const QDBusObjectPath &, const QString &,
                                            const QVariantMap &options, const QDBusMessage &call)
{
    ++m_startCalls;
    m_startPath = request(options, call);
    if (!m_settings.holdStart)
        answer(m_settings.start);
    return QDBusObjectPath(m_startPath);
}

QDBusUnixFileDescriptor FakeScreenCastPortal::OpenPipeWireRemote(const QDBusObjectPath &,
                                                                 const QVariantMap &)
{
    return QDBusUnixFileDescriptor(m_pipe[0]);
}

void FakeScreenCastPortal::answerStart()
{
    answer(m_settings.start);
}

void FakeScreenCastPortal::endSession()
{
    QDBusMessage closed = QDBusMessage::createTargetedSignal(
        m_caller, m_sessionPath, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Closed"));
    closed << QVariantMap();
    m_bus.connection().send(closed);
}

QString FakeScreenCastPortal::request(const QVariantMap &options, const QDBusMessage &call)
{
    const QString path = FakePortalBus::requestPath(call, options);
    m_objects.push_back(std::make_unique<FakePortalRequest>(*this));
    m_bus.connection().registerObject(path, m_objects.back().get(),
                                      QDBusConnection::ExportAllSlots);
    return path;
}

void FakeScreenCastPortal::respond(const QString &path, uint response, const QVariantMap &results)
{
    m_bus.respond(m_caller, path, response, results);
}

void FakeScreenCastPortal::answer(StartAnswer answer)
{
    switch (answer) {
    case StartAnswer::grant: {
        const QVariantMap properties{
            {QStringLiteral("size"), QVariant::fromValue(FakePair{1280, 720})},
            {QStringLiteral("position"), QVariant::fromValue(FakePair{1920, 0})},
            {QStringLiteral("source_type"), 1u},
        };
        respond(m_startPath, 0,
                {{QStringLiteral("streams"),
                  QVariant::fromValue(QList<FakeStream>{FakeStream{57, properties}})},
                 {QStringLiteral("restore_token"), QStringLiteral("next-token")}});
        break;
    }
    case StartAnswer::cancel:
        respond(m_startPath, 1, {});
        break;
    case StartAnswer::fail:
        respond(m_startPath, 2, {});
        break;
    case StartAnswer::silent:
        break;
    case StartAnswer::endSession:
        endSession();
        break;
    case StartAnswer::noStreams:
        respond(m_startPath, 0, {});
        break;
    }
}

} // namespace tollix::test

#include "FakeScreenCastPortal.moc"
