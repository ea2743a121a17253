#pragma once

#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <optional>

namespace tollix {

// The web addresses the Amp run recognises in Amp's output.
struct AmpHosts
{
    // Where Amp's threads are shown; a thread's address is this, "/threads/"
    // and its identifier.
    QString service = QStringLiteral("https://ampcode.com");
    // Where the pull requests Amp opens live.
    QString pullRequests = QStringLiteral("https://github.com");
};

// What has been learnt from Amp's streamed output so far.
class AmpOutputParser
{
public:
    // Pull requests named in the prompt are never taken for the run's own.
    AmpOutputParser(const QString &prompt, AmpHosts hosts = {});

    // Reads one output line; true when it was a JSON object.
    bool consume(const QString &line);
    // Looks for a thread address and pull request addresses in text.
    void scan(const QString &text);

    const std::optional<QString> &threadID() const { return m_threadID; }
    const std::optional<QString> &pullRequestURL() const { return m_pullRequestURL; }
    const std::optional<QString> &reportedError() const { return m_reportedError; }
    // The thread's web address for an identifier.
    QString threadURL(const QString &threadID) const;

private:
    void scanValue(const QJsonValue &value);

    AmpHosts m_hosts;
    QRegularExpression m_threadPattern;
    QRegularExpression m_pullRequestPattern;
    std::optional<QString> m_threadID;
    std::optional<QString> m_pullRequestURL;
    std::optional<QString> m_reportedError;
    QSet<QString> m_ignoredPullRequests;
};

} // namespace tollix
