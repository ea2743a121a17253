#pragma once

#include "model/BugCapture.h"

#include <QObject>
#include <QUuid>

namespace tollix {

// What the review bar asks of the model beyond the library and the
// controllers it reads: which finished reports it has shown, and the way to
// the settings that choose who analyses a capture. Main thread.
class NotchPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the bar has shown the capture's finished report.
    virtual bool isSeen(const QUuid &id) const = 0;
    virtual void markSeen(const QUuid &id) = 0;
    // Opens the settings that choose who analyses the capture.
    virtual void openAnalysisSettings(const BugCapture &capture) = 0;

signals:
    void seenChanged();
};

} // namespace tollix
