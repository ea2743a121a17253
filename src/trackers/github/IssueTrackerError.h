#pragma once

#include "platform/errors/Error.h"

#include <QString>

namespace tollix {

// Why filing into GitHub failed, with the user-facing text.
class IssueTrackerError : public platform::Error<IssueTrackerError>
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

private:
    IssueTrackerError(Kind kind, int status, QString message);

    Kind m_kind;
    int m_status;
    QString m_message;
};

} // namespace tollix
