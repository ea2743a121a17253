#include "support/DevToolsPageClient.h"

#include "support/WaitFor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>

namespace tollix::test {

namespace {

// A browser on a loaded machine may take many seconds to answer a navigation
// or an evaluation; the tests' own limits say when waiting has been too long.
constexpr std::chrono::milliseconds answerLimit{60'000};

} // namespace

DevToolsPageClient::DevToolsPageClient(const QUrl &debuggerUrl)
{
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_socket.setMaxAllowedIncomingMessageSize(64 * 1024 * 1024);
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.contains(QLatin1StringView("id")))
            m_answers.insert(message.value(QLatin1StringView("id")).toInt(), message);
        else if (message.contains(QLatin1StringView("method")))
            m_notifications.append(message);
    });
    m_socket.open(debuggerUrl);
    waitFor(
        [this] {
            return m_socket.state() == QAbstractSocket::ConnectedState ||
                   m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        answerLimit);
}

bool DevToolsPageClient::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

std::optional<QJsonObject> DevToolsPageClient::call(const QString &method,
                                                    const QJsonObject &params)
{
    const int id = m_nextId++;
    m_socket.sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}})
            .toJson(QJsonDocument::Compact)));
    if (!waitFor([&] { return m_answers.contains(id) || !isConnected(); }, answerLimit)) {
        qWarning("No answer to %s", qPrintable(method));
        return std::nullopt;
    }
    const QJsonObject answer = m_answers.take(id);
    if (!answer.value(QLatin1StringView("result")).isObject()) {
        qWarning("%s answered %s", qPrintable(method),
                 QJsonDocument(answer).toJson(QJsonDocument::Compact).constData());
        return std::nullopt;
    }
    return answer.value(QLatin1StringView("result")).toObject();
}

std::optional<QJsonValue> DevToolsPageClient::evaluate(const QString &expression)
{
    const auto result =
        call(QStringLiteral("Runtime.evaluate"),
             {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
    if (!result || result->contains(QLatin1StringView("exceptionDetails")))
        return std::nullopt;
    return result->value(QLatin1StringView("result")).toObject().value(QLatin1StringView("value"));
}

bool DevToolsPageClient::click(double x, double y, bool right)
{
    const QString button = right ? QStringLiteral("right") : QStringLiteral("left");
    for (const char *type : {"mousePressed", "mouseReleased"}) {
        if (!call(QStringLiteral("Input.dispatchMouseEvent"),
                  {{"type", type}, {"x", x}, {"y", y}, {"button", button}, {"clickCount", 1}}))
            return false;
    }
    return true;
}

bool DevToolsPageClient::clickElement(const QString &selector, bool right)
{
    const auto box = evaluate(
        QStringLiteral("(() => { const r = document.querySelector(%1).getBoundingClientRect();"
                       " return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })()")
            .arg(QString::fromUtf8(
                     QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1)));
    if (!box || !box->isObject())
        return false;
    return click(box->toObject().value(QLatin1StringView("x")).toDouble(),
                 box->toObject().value(QLatin1StringView("y")).toDouble(), right);
}

} // namespace tollix::test
