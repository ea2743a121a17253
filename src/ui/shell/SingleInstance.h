#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tollix {

// One running Tollix per user. The first instance listens on a local socket
// named after the user and the application id; a later start finds it,
// hands over its arguments (a tollix: URL among them) and ends.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *applicationID = "com.tollix.app";

    // The socket: in $XDG_RUNTIME_DIR when set (private to the user),
    // else a name in the temporary folder with the user's name in it.
    static QString serverName();

    explicit SingleInstance(QString serverName = SingleInstance::serverName(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands arguments to a running instance; true when one took them.
    bool handOver(const QStringList &arguments, int timeoutMs = 1500);
    // Starts listening; a socket left by an instance that is gone is
    // removed first. False when another instance listens or the socket
    // cannot be made.
    bool listen();
    bool isListening() const { return m_server.isListening(); }
    // Stops taking later starts, so a program started next becomes the
    // instance.
    void close() { m_server.close(); }

signals:
    // A later start's arguments.
    void argumentsReceived(const QStringList &arguments);

private:
    void acceptConnections();

    QString m_name;
    QLocalServer m_server;
};

} // namespace tollix
