#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QUrl>
#include <QWebSocket>

#include <optional>

namespace tollix::test {

// A test's own protocol connection to one browser tab, to act on the page as
// a user would (navigate, click) and to ask it things. Each call waits for
// its answer with the calling thread's event loop running.
class DevToolsPageClient
{
public:
    explicit DevToolsPageClient(const QUrl &debuggerUrl);

    bool isConnected() const;
    // The command's result; nothing when it failed or no answer came.
    std::optional<QJsonObject> call(const QString &method, const QJsonObject &params = {});
    // The value of a page expression (promises awaited); nothing when it
    // threw.
    std::optional<QJsonValue> evaluate(const QString &expression);
    // A left or right click at a point of the page's viewport.
    bool click(double x, double y, bool right = false);
    // Clicks the middle of the first element the selector finds.
    bool clickElement(const QString &selector, bool right = false);

    // The notifications the tab sent so far (whole messages, with "method"
    // and "params"), in order; the tab sends them once their domain is
    // enabled.
    const QList<QJsonObject> &notifications() const { return m_notifications; }

private:
    QWebSocket m_socket;
    int m_nextId = 1;
    QHash<int, QJsonObject> m_answers;
    QList<QJsonObject> m_notifications;
};

} // namespace tollix::test
