#include "ui/shell/SingleInstance.h"

#include "model/AppLog.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QPointer>

#include <pwd.h>
#include <unistd.h>

namespace tollix {

namespace {

// A hand-over is one line of JSON: an array of the arguments' texts. Its
// size is bounded so a stray client cannot make the instance buffer
// without end.
constexpr qint64 maximumMessageBytes = 64 * 1024;

QString userName()
{
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(getuid());
}

} // namespace

QString SingleInstance::serverName()
{
    const QString name = QStringLiteral("tollix-") + userName() + QLatin1Char('-') +
                         QString::fromLatin1(applicationID);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(name);
    return name;
}

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_name(std::move(serverName))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList &arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message =
        QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
    message.append('\n');
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running instance answers once it has the message, so this one
    // does not end before the hand-over arrived.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    if (m_server.listen(m_name))
        return true;
    if (m_server.serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(500))
        return false;
    // Nobody answers on it: the socket of an instance that ended abruptly.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guarded(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, guarded] {
            if (!guarded)
                return;
            if (!guarded->canReadLine()) {
                if (guarded->bytesAvailable() > maximumMessageBytes)
                    guarded->abort();
                return;
            }
            const QByteArray line = guarded->readLine(maximumMessageBytes);
            guarded->write("ok\n");
            guarded->flush();
            const QJsonDocument document = QJsonDocument::fromJson(line.trimmed());
            if (!document.isArray()) {
                AppLog::app().error(QStringLiteral("A second start sent an unreadable hand-over"));
                return;
            }
            QStringList arguments;
            for (const QJsonValue &value : document.array())
                arguments.append(value.toString());
            emit argumentsReceived(arguments);
        });
    }
}

} // namespace tollix
