#include "handoff/AmpOutputParser.h"
#include "model/TextCut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace tollix {

namespace {

QRegularExpression threadPattern(const AmpHosts &hosts)
{
    return QRegularExpression(QRegularExpression::escape(hosts.service) +
                              QStringLiteral("/threads/(T-[A-Za-z0-9-]+)"));
}

QRegularExpression pullRequestPattern(const AmpHosts &hosts)
{
    return QRegularExpression(QRegularExpression::escape(hosts.pullRequests) +
                              QStringLiteral(R"(/[A-Za-z0-9_.-]+/[A-Za-z0-9_.-]+/pull/\d+)"));
}

} // namespace

AmpOutputParser::AmpOutputParser(const QString &prompt, AmpHosts hosts)
    : m_hosts(std::move(hosts)), m_threadPattern(threadPattern(m_hosts)),
      m_pullRequestPattern(pullRequestPattern(m_hosts))
{
    auto matches = m_pullRequestPattern.globalMatch(prompt);
    while (matches.hasNext())
        m_ignoredPullRequests.insert(matches.next().captured(0));
}

QString AmpOutputParser::threadURL(const QString &threadID) const
{
    return m_hosts.service + QStringLiteral("/threads/") + threadID;
}

bool AmpOutputParser::consume(const QString &line)
{
    const QString trimmed = trimmedOfBlanksAndTabs(line);
    if (!trimmed.startsWith(u'{')) {
        scan(line);
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8());
    if (!document.isObject()) {
        scan(line);
        return false;
    }
    const QJsonObject object = document.object();
    for (const char *key : {"session_id", "sessionId", "thread_id", "threadId", "threadID"}) {
        if (m_threadID)
            break;
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isString() && value.toString().startsWith(u"T-"))
            m_threadID = value.toString();
    }
    scanValue(object);
    if (object.value("type") == QJsonValue("result") &&
        object.value("is_error") == QJsonValue(true)) {
        std::optional<QString> message;
        for (const char *key : {"result", "error", "subtype"}) {
            const QJsonValue value = object.value(QLatin1String(key));
            if (value.isString()) {
                message = value.toString();
                break;
            }
        }
        m_reportedError =
            message && !message->isEmpty() ? *message : QStringLiteral("Amp reported an error");
    }
    return true;
}

void AmpOutputParser::scanValue(const QJsonValue &value)
{
    if (value.isString())
        scan(value.toString());
    else if (value.isArray())
        for (const QJsonValue &element : value.toArray())
            scanValue(element);
    else if (value.isObject())
        for (const QJsonValue &member : value.toObject())
            scanValue(member);
}

void AmpOutputParser::scan(const QString &text)
{
    if (!m_threadID) {
        const QRegularExpressionMatch match = m_threadPattern.match(text);
        if (match.hasMatch())
            m_threadID = match.captured(1);
    }
    auto matches = m_pullRequestPattern.globalMatch(text);
    while (matches.hasNext()) {
        const QString found = matches.next().captured(0);
        if (m_ignoredPullRequests.contains(found) || !QUrl(found, QUrl::StrictMode).isValid())
            continue;
        m_pullRequestURL = found;
    }
}

} // namespace tollix
