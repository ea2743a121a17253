#pragma once

#include "input/RecordingState.h"
#include "model/BugCapture.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// What the Latest panel asks of the model: the captures it lists, the
// header's lines, and showing a capture in the Bugs window. Main thread.
class LatestPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Every capture in the library.
    virtual const QList<BugCapture> &captures() const = 0;
    virtual std::optional<BugCapture> capture(const QUuid &id) const = 0;
    // The name of the project the capture's session belongs to; none when
    // the session or its project is gone.
    virtual std::optional<QString> projectName(const BugCapture &capture) const = 0;
    // The file of the capture's thumbnail; none without one.
    virtual std::optional<QString> thumbnailPath(const BugCapture &capture) const = 0;

    virtual RecordingState recordingState() const = 0;
    // What is being recorded, as the user knows it; empty when nothing is.
    virtual QString activeSourceName() const = 0;
    virtual std::optional<QString> activeProjectName() const = 0;
    // The leader key's label; empty when none is chosen.
    virtual QString leaderKey() const = 0;
    // The mark hot key's label.
    virtual QString markHotKeyLabel() const = 0;

    // Makes the capture the Bugs window's selection.
    virtual void selectBug(const BugCapture &capture) = 0;
    virtual void openBugsWindow() = 0;

signals:
    void capturesChanged();
    void sessionsChanged();
    void projectsChanged();
    void activeProjectChanged();
    void recordingStateChanged();
    void activeSourceChanged();
};

} // namespace tollix
