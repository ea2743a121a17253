#pragma once

#include "app/ports/ReportEditPort.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// What the review bar asks of the model, beyond editing a report: whether
// it shows at all, the captures it lists and which of their reports the
// user has seen there, the running analysis and who analyses. Main thread.
class NotchPort : public ReportEditPort
{
    Q_OBJECT

public:
    using ReportEditPort::ReportEditPort;

    // The setting allows the bar and analysis can run.
    virtual bool showsReviewBar() const = 0;

    // The captures of the library the user has not hidden.
    virtual QList<BugCapture> visibleCaptures() const = 0;
    virtual void deleteCapture(const QUuid &id) = 0;
    // Whether the bar has shown the capture's finished report.
    virtual bool isSeen(const QUuid &id) const = 0;
    virtual void markSeen(const QUuid &id) = 0;
    // Finished reports the bar has not shown yet.
    virtual qint64 unseenCount() const = 0;
    virtual std::optional<QUuid> runningAnalysis() const = 0;
    // The name of what analyses new captures.
    virtual QString analysisModelName() const = 0;
    // The capture's thumbnail; none without one or a session.
    virtual std::optional<QString> thumbnailPath(const BugCapture &capture) const = 0;

signals:
    // The sessions, the seen reports, the running analysis or who analyses
    // changed.
    void reviewChanged();
    // Something showsReviewBar reads changed.
    void reviewBarChanged();
};

} // namespace tollix
