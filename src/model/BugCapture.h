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
#include "model/HeldDetails.h"
#include "model/IssueLink.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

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
    // While the capture sits in the library's list, its details (the
    // report's texts but for its title and key moments, the annotations and
    // the environment) are held here compressed and those fields are empty;
    // withDetails() gives the whole record back. Never written to a file.
    HeldDetails heldDetails;

    bool operator==(const BugCapture &) const = default;

    // The kind of the report ("Bug", "Improvement", "Feature", or "Item"
    // without a report), " #" and the number: "Bug #3".
    QString displayTitle() const;

    // Moves the details into heldDetails, leaving what a list row, a count
    // or a search needs; nothing when there are none or they are held.
    void holdDetails();
    // The whole record: the held details back in the fields they came
    // from. A field a caller has since filled keeps the caller's value.
    BugCapture withDetails() const;
    qsizetype annotationCount() const;

    // Lenient: fails only when the value is not an object or id cannot be
    // read; every other damaged key takes its default, and a nested record
    // or list that cannot be read whole is dropped.
    static BugCapture fromJson(const QJsonValue &value);
    // The same record with its details held, as the library's list keeps
    // it; the details are never decoded on the way.
    static BugCapture fromJsonHoldingDetails(const QJsonValue &value);
    // Always the whole record, details held or not.
    QJsonObject toJson() const;

    // The other captures that repeat this one or that it repeats, directly
    // or through others.
    static QList<BugCapture> duplicateGroup(const BugCapture &capture,
                                            const QList<BugCapture> &captures);
    // The earliest issue of that group filed in the given tracker, with the
    // capture that holds it.
    static std::optional<std::pair<IssueLink, BugCapture>>
    duplicateIssueLink(const BugCapture &capture, const QList<BugCapture> &captures,
                       const QString &tracker);
};

size_t qHash(const BugCapture &capture, size_t seed = 0);

} // namespace tollix
