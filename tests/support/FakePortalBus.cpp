#include "support/FakePortalBus.h"

namespace tollix::test {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

FakePortalBus::FakePortalBus(const QString &connectionName)
    : m_connectionName(connectionName),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
{}

FakePortalBus::~FakePortalBus()
{
    if (m_bus.isConnected()) {
        m_bus.unregisterService(portalService);
        m_bus.unregisterObject(portalPath, QDBusConnection::UnregisterTree);
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool FakePortalBus::publish(QObject *portal)
{
    if (!m_bus.isConnected())
        return false;
    if (portal && !m_bus.registerObject(portalPath, portal,
                                        QDBusConnection::ExportAllSlots |
                                            QDBusConnection::ExportAllProperties))
        return false;
    return m_bus.registerService(portalService);
}

// ":1.42" becomes "1_42".
QString FakePortalBus::handlePath(const QString &kind, const QString &caller, const QString &token)
{
    QString element = caller.mid(1);
    element.replace(u'.', u'_');
    return portalPath + u'/' + kind + u'/' + element + u'/' + token;
}

QString FakePortalBus::requestPath(const QDBusMessage &call, const QVariantMap &options,
                                   const QString &fallback)
{
    return handlePath(QStringLiteral("request"), call.service(),
                      options.value(QStringLiteral("handle_token"), fallback).toString());
}

void FakePortalBus::respond(const QString &caller, const QString &path, uint response,
                            const QVariantMap &results)
{
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        caller, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << response << results;
    m_bus.send(signal);
}

} // namespace tollix::test
