#pragma once

#include "model/IssueLink.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace tollix {

// A tracker that files issues from a title, a Markdown body and labels. A
// tracker must outlive the tasks its operations return.
class IssueTracker
{
public:
    virtual ~IssueTracker() = default;

    // Stored as the tracker of the issue links it makes.
    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    virtual QCoro::Task<IssueLink> createIssue(QString title, QString body,
                                               QStringList labels) const = 0;
    // A one-line status for the user: who the connection belongs to and
    // whether its target is usable.
    virtual QCoro::Task<QString> verify() const = 0;
};

} // namespace tollix
