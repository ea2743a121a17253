#pragma once

#include "model/BugCapture.h"
#include "model/InputEvent.h"
#include "model/IssueLink.h"
#include "model/IssueProvider.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace tollix {

// What the bug detail asks of the model: its capture, the capture's events
// and clip, the trim and drawings it stores, the issue it files and the
// window-wide cinema mode. Main thread.
class DetailPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::optional<BugCapture> capture(const QUuid &id) const = 0;
    virtual void updateCapture(const BugCapture &capture) = 0;
    // The capture's events once loaded; empty before.
    virtual QList<InputEvent> events(const QUuid &id) const = 0;
    // Starts reading the capture's events; eventsChanged says when they are in.
    virtual void loadEvents(const BugCapture &capture) = 0;
    // The name of the capture's session; none when it is gone.
    virtual std::optional<QString> sessionName(const BugCapture &capture) const = 0;
    // The capture's clip file; none without a clip or a session.
    virtual std::optional<QString> clipPath(const BugCapture &capture) const = 0;
    // The tracker of the capture's project; none when it has none.
    virtual std::optional<IssueProvider> tracker(const BugCapture &capture) const = 0;
    // The post-roll of new recordings, in seconds.
    virtual double postRollSeconds() const = 0;
    virtual void setTrim(const QUuid &id, double start, double end) = 0;

    virtual QCoro::Task<IssueLink> fileIssue(QUuid id) = 0;
    // What a failed filing says to the user.
    virtual QString filingFailureText(const std::exception_ptr &failure) const = 0;
    // Turns the project settings to their integrations page.
    virtual void showIntegrationsSettings() = 0;

    virtual bool cinemaMode() const = 0;
    virtual void setCinemaMode(bool on) = 0;

signals:
    void capturesChanged();
    void eventsChanged();
    void cinemaModeChanged();
};

} // namespace tollix
