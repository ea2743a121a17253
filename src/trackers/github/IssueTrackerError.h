#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

namespace tollix {

// Why filing into GitHub failed, with the user-facing text.
class IssueTrackerError : public QException
{
public:
    enum class Kind { notConfigured, http, invalidResponse };

    static IssueTrackerError notConfigured(const QString &message);
    static IssueTrackerError http(int status, const QString &message);
    static IssueTrackerError invalidResponse();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    const QString &message() const { return m_message; }

    QString description() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    IssueTrackerError *clone() const override { return new IssueTrackerError(*this); }

private:
    IssueTrackerError(Kind kind, int status, QString message);

    Kind m_kind;
    int m_status;
    QString m_message;
    QByteArray m_utf8;
};

} // namespace tollix
