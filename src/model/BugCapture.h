#pragma once

#include "model/AnalysisInfo.h"
#include "model/Annotation.h"
#include "model/BugReport.h"
#include "model/BugStatus.h"
#include "model/CaptureAction.h"
#include "model/CaptureEvidence.h"
#include "model/ClipInfo.h"
#include "model/EnvironmentInfo.h"
#include "model/FixTarget.h"
#include "model/HandoffInfo.h"
#include "model/IssueLink.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// One marked bug: the central record of the library, stored as bug.json in
// the capture's folder.
struct BugCapture
{
    QUuid id;
    // The session during whose recording the bug was marked.
    QUuid sessionID;
    // Running number within the session.
    qint64 number = 0;
    QDateTime createdAt;
    BugStatus status = BugStatus::analyzed();
    // The capture's folder inside its session's Bugs folder.
    QString folderName;
    std::optional<ClipInfo> clip;
    std::optional<QString> thumbnailFileName;
    // The tester's note; for a capture made from speech, the spoken text.
    QString comment;
    std::optional<QString> voiceTranscript;
    std::optional<QString> voiceNoteFileName;
    // Made after a browser error or from speech, without a key press or click.
    std::optional<bool> autoTriggered;
    // The whole clip is to be reviewed; nobody marked a moment.
    std::optional<bool> sweep;
    std::optional<QString> evidenceClipFileName;
    std::optional<QString> evidenceImageFileName;
    QList<Annotation> annotations;
    EnvironmentInfo environment;
    std::optional<BugReport> report;
    std::optional<AnalysisInfo> analysis;
    QList<IssueLink> issues;
    bool reportEditedByUser = false;
    qint64 eventCount = 0;
    // The trim range chosen in the player, in seconds of the clip.
    std::optional<double> trimStart;
    std::optional<double> trimEnd;
    std::optional<HandoffInfo> handoff;
    // The capture whose report listed this one as an additional item.
    std::optional<QUuid> parentID;
    // Where in the clip the tester began describing the bug aloud.
    std::optional<double> spokenStart;
    std::optional<CaptureAction> action;
    std::optional<CaptureEvidence> evidence;
    // Keys of the browser errors the user attached.
    QList<QString> attachedErrorKeys;
    // File an issue, then fix.
    std::optional<bool> issueThenFix;
    std::optional<FixTarget> fixTarget;
    // Images pasted into the quick capture window, in the capture's folder.
    QList<QString> pastedImageFileNames;

    bool operator==(const BugCapture &) const = default;

    // The kind of the report ("Bug", "Improvement", "Feature", or "Item"
    // without a report), " #" and the number: "Bug #3".
    QString displayTitle() const;
    // The same for a report of that type, or none.
    static QString displayTitle(const std::optional<ReportType> &reportType, qint64 number);

    // Lenient: fails only when the value is not an object or id cannot be
    // read; every other damaged key takes its default, and a nested record
    // or list that cannot be read whole is dropped.
    static BugCapture fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const BugCapture &capture, size_t seed = 0);

} // namespace tollix
