#pragma once

#include "model/BugCapture.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// What both report editors (the report pane's card and the review bar's)
// ask of the model: the capture they edit, the write-through of an edit, the
// capture's evidence files and the way to its analysis settings. Main thread.
class ReportEditPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::optional<BugCapture> capture(const QUuid &id) const = 0;
    // Stores an edit of a capture at once and saves its bug.json after a
    // pause in typing; nothing when the capture is gone.
    virtual void editCapture(const BugCapture &capture) = 0;
    // The capture's clip file; none without a clip or a session.
    virtual std::optional<QString> clipPath(const BugCapture &capture) const = 0;
    // The trimmed evidence clip and the evidence frame; none without them.
    virtual std::optional<QString> evidenceClipPath(const BugCapture &capture) const = 0;
    virtual std::optional<QString> evidenceImagePath(const BugCapture &capture) const = 0;
    // Opens the settings that choose who analyses the capture.
    virtual void openAnalysisSettings(const BugCapture &capture) = 0;

signals:
    void capturesChanged();
};

} // namespace tollix
