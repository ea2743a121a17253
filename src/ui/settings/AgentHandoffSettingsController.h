#pragma once

#include <QObject>
#include <QString>

namespace tollix {

class AppSettings;
class ApplicationSettingsPort;
class ProblemsController;

// The rules of the agent hand-off page: switching the local MCP server,
// its port and the status line. Main thread.
class AgentHandoffSettingsController final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 lowestPort = 1024;
    static constexpr qint64 highestPort = 65535;

    struct Status
    {
        enum class Kind { listening, failed, notRunning };
        Kind kind = Kind::notRunning;
        QString text;
        bool operator==(const Status &) const = default;
    };

    AgentHandoffSettingsController(ApplicationSettingsPort &port, AppSettings &settings,
                                   const ProblemsController &problems, QObject *parent = nullptr);

    bool isEnabled() const;
    qint64 port() const;
    // Listening first, then the last start failure, then not running.
    Status status() const;

    // Stores the switch and starts or stops the server.
    void setEnabled(bool enabled);
    // When a committed port restarts the server: only a running server on
    // a new port, or in every case (Return in the field).
    enum class Restart { ifMoved, always };
    // Stores a typed port, kept within the ports a user program may take,
    // and restarts the server when asked to.
    void commitPort(qint64 typed, Restart when = Restart::ifMoved);
    // Stops the server and starts it again (nothing starts while it is
    // switched off).
    void restart();

    static qint64 clampedPort(qint64 typed);
    static QString note();

signals:
    // The switch, the port or the status line changed.
    void changed();

private:
    ApplicationSettingsPort &m_port;
    AppSettings &m_settings;
    const ProblemsController &m_problems;
};

} // namespace tollix
