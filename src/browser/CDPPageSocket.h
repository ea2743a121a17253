#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QUrl>
#include <QWebSocket>

#include <functional>

namespace tollix {

// One page's debugger WebSocket. Frames sent while it connects wait and go
// out in order once it is up. It reports its text frames, and its end once:
// a failed connection, a lost one or the browser closing it. A socket closed
// by its owner reports nothing more.
class CDPPageSocket : public QObject
{
public:
    explicit CDPPageSocket(QObject *parent = nullptr);

    std::function<void(const QByteArray &frame)> onFrame;
    std::function<void()> onEnded;

    void open(const QUrl &url);
    void send(const QByteArray &frame);
    // Closes as going away (1001), then deletes itself; reports nothing more.
    void closeGoingAway();

private:
    void flush();
    void end();

    QWebSocket m_socket;
    QByteArrayList m_waiting;
    bool m_ended = false;
};

} // namespace tollix
