#pragma once

#include "browser/BrowserTestPrinting.h"
#include "browser/CDPDispatcher.h"
#include "support/ManualClock.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

namespace tollix::test {

// Page sockets that only record what the dispatcher does with them.
class FakePageSockets : public CDPDispatcher::Sockets
{
public:
    struct Command
    {
        QString targetId;
        int id = 0;
        QString method;
        QJsonObject params;
    };

    void open(const QString &targetId, const QUrl &url) override;
    void close(const QString &targetId) override;
    void send(const QString &targetId, const QByteArray &frame) override;

    QList<std::pair<QString, QUrl>> opened;
    QStringList closed;
    QList<Command> commands;

    // The commands of one method, in the order sent.
    QList<Command> commandsOf(const QString &method) const;
};

// A dispatcher on fake sockets and a manual clock whose hooks keep
// everything they are given.
struct DispatcherHarness
{
    DispatcherHarness();

    // Lists the pages (target id, title, url) with debugger URLs on the
    // polled endpoint. Pages newly attached have their past replayed at
    // once, so what follows is live, unless stillReplaying.
    void listPages(const QList<std::tuple<QString, QString, QString>> &pages,
                   bool stillReplaying = false);
    // Answers the attach command that ends the replay of targetId's past.
    void endReplay(const QString &targetId);
    // A notification of method from targetId.
    void notify(const QString &method, const QJsonObject &params,
                const QString &targetId = QStringLiteral("A"));
    // A page's answer to command id.
    void answer(int id, const QJsonObject &result, const QString &targetId = QStringLiteral("A"));

    static QString debuggerUrl(const QString &targetId);

    FakePageSockets sockets;
    ManualClock clock;
    CDPDispatcher dispatcher{sockets, QStringLiteral("127.0.0.1"), 9222, clock};
    std::optional<QString> windowTitle;
    QStringList excludedSites;
    QList<InputEvent> events;
    QList<InputEvent> earlierEvents;
    QList<int> connectionCounts;
    QList<std::pair<QUuid, QString>> bodies;
    QList<DomClick> clicks;
};

} // namespace tollix::test
