#include "browser/FakePageSockets.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tollix::test {

void FakePageSockets::open(const QString &targetId, const QUrl &url)
{
    opened.append({targetId, url});
}

void FakePageSockets::close(const QString &targetId)
{
    closed.append(targetId);
}

void FakePageSockets::send(const QString &targetId, const QByteArray &frame)
{
    const QJsonObject command = QJsonDocument::fromJson(frame).object();
    commands.append({targetId, command.value(QLatin1StringView("id")).toInt(),
                     command.value(QLatin1StringView("method")).toString(),
                     command.value(QLatin1StringView("params")).toObject()});
}

QList<FakePageSockets::Command> FakePageSockets::commandsOf(const QString &method) const
{
    QList<Command> found;
    for (const Command &command : commands) {
        if (command.method == method)
            found.append(command);
    }
    return found;
}

DispatcherHarness::DispatcherHarness()
{
    dispatcher.setHooks({
        .onEvent = [this](const InputEvent &event) { events.append(event); },
        .onEarlierEvent = [this](const InputEvent &event) { earlierEvents.append(event); },
        .onConnectionChanged = [this](int count) { connectionCounts.append(count); },
        .onResponseBody =
            [this](const QUuid &id, const QString &body) {
                bodies.append({id, body});
            },
        .onDomClick = [this](const DomClick &click) { clicks.append(click); },
        .recordedTitle = [this] { return windowTitle; },
        .excludedSites = [this] { return excludedSites; },
    });
    dispatcher.start();
}

QString DispatcherHarness::debuggerUrl(const QString &targetId)
{
    return QStringLiteral("ws://127.0.0.1:9222/devtools/page/") + targetId;
}

void DispatcherHarness::listPages(const QList<std::tuple<QString, QString, QString>> &pages,
                                  bool stillReplaying)
{
    const qsizetype opened = sockets.opened.size();
    QJsonArray listing;
    for (const auto &[id, title, url] : pages) {
        listing.append(QJsonObject{{"type", "page"},
                                   {"id", id},
                                   {"title", title},
                                   {"url", url},
                                   {"webSocketDebuggerUrl", debuggerUrl(id)}});
    }
    dispatcher.handleListing(listing);
    if (stillReplaying)
        return;
    for (const auto &[id, url] : sockets.opened.mid(opened))
        endReplay(id);
}

void DispatcherHarness::endReplay(const QString &targetId)
{
    // The last of the commands that enable the page's events.
    for (const FakePageSockets::Command &command :
         sockets.commandsOf(QStringLiteral("Log.enable"))) {
        if (command.targetId == targetId)
            answer(command.id, {}, targetId);
    }
}

void DispatcherHarness::notify(const QString &method, const QJsonObject &params,
                               const QString &targetId)
{
    dispatcher.handleMessage(targetId, {{"method", method}, {"params", params}});
}

void DispatcherHarness::answer(int id, const QJsonObject &result, const QString &targetId)
{
    dispatcher.handleMessage(targetId, {{"id", id}, {"result", result}});
}

} // namespace tollix::test
