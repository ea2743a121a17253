#include "model/BugCapture.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {

namespace Key {
const QString id = QStringLiteral("id");
const QString sessionID = QStringLiteral("sessionID");
const QString number = QStringLiteral("number");
const QString createdAt = QStringLiteral("createdAt");
const QString status = QStringLiteral("status");
const QString folderName = QStringLiteral("folderName");
const QString clip = QStringLiteral("clip");
const QString thumbnailFileName = QStringLiteral("thumbnailFileName");
const QString comment = QStringLiteral("comment");
const QString voiceTranscript = QStringLiteral("voiceTranscript");
const QString voiceNoteFileName = QStringLiteral("voiceNoteFileName");
const QString autoTriggered = QStringLiteral("autoTriggered");
const QString sweep = QStringLiteral("sweep");
const QString evidenceClipFileName = QStringLiteral("evidenceClipFileName");
const QString evidenceImageFileName = QStringLiteral("evidenceImageFileName");
const QString annotations = QStringLiteral("annotations");
const QString environment = QStringLiteral("environment");
const QString report = QStringLiteral("report");
const QString analysis = QStringLiteral("analysis");
const QString issues = QStringLiteral("issues");
const QString reportEditedByUser = QStringLiteral("reportEditedByUser");
const QString eventCount = QStringLiteral("eventCount");
const QString trimStart = QStringLiteral("trimStart");
const QString trimEnd = QStringLiteral("trimEnd");
const QString handoff = QStringLiteral("handoff");
const QString parentID = QStringLiteral("parentID");
const QString spokenStart = QStringLiteral("spokenStart");
const QString action = QStringLiteral("action");
const QString evidence = QStringLiteral("evidence");
const QString attachedErrorKeys = QStringLiteral("attachedErrorKeys");
const QString issueThenFix = QStringLiteral("issueThenFix");
const QString fixTarget = QStringLiteral("fixTarget");
const QString pastedImageFileNames = QStringLiteral("pastedImageFileNames");
} // namespace Key

CaptureAction decodeAction(const QJsonValue &value)
{
    return captureActionText.decode(value);
}

const auto decodeStrings = json::listOf(json::decodeString);

template<class T> auto toJsonOf()
{
    return [](const T &record) { return record.toJson(); };
}

QString kindLabel(const std::optional<ReportType> &reportType)
{
    if (!reportType)
        return QStringLiteral("Item");
    switch (*reportType) {
    case ReportType::bug:
        return QStringLiteral("Bug");
    case ReportType::improvement:
        return QStringLiteral("Improvement");
    case ReportType::feature:
        return QStringLiteral("Feature");
    }
    return QStringLiteral("Item");
}

} // namespace

QString BugCapture::displayTitle() const
{
    return displayTitle(report ? std::optional(report->reportType) : std::nullopt, number);
}

QString BugCapture::displayTitle(const std::optional<ReportType> &reportType, qint64 number)
{
    return QStringLiteral("%1 #%2").arg(kindLabel(reportType)).arg(number);
}

BugCapture BugCapture::fromJson(const QJsonValue &value)
{
    using json::lenient;
    using json::lenientOptional;
    const QJsonObject object = json::decodeObject(value);

    BugCapture capture;
    capture.id = json::required(object, Key::id, json::decodeUuid);
    capture.sessionID =
        lenientOptional(object, Key::sessionID, json::decodeUuid).value_or(QUuid::createUuid());
    capture.number = lenient(object, Key::number, json::decodeInt, 0);
    capture.createdAt = lenientOptional(object, Key::createdAt, json::decodeDate)
                            .value_or(QDateTime::currentDateTimeUtc());
    capture.status = lenient(object, Key::status, BugStatus::fromJson, BugStatus::analyzed());
    capture.folderName = lenient(object, Key::folderName, json::decodeString, QString());
    capture.comment = lenient(object, Key::comment, json::decodeString, QString());

    capture.thumbnailFileName = lenientOptional(object, Key::thumbnailFileName, json::decodeString);
    capture.voiceTranscript = lenientOptional(object, Key::voiceTranscript, json::decodeString);
    capture.voiceNoteFileName = lenientOptional(object, Key::voiceNoteFileName, json::decodeString);
    capture.evidenceClipFileName =
        lenientOptional(object, Key::evidenceClipFileName, json::decodeString);
    capture.evidenceImageFileName =
        lenientOptional(object, Key::evidenceImageFileName, json::decodeString);
    capture.autoTriggered = lenientOptional(object, Key::autoTriggered, json::decodeBool);
    capture.sweep = lenientOptional(object, Key::sweep, json::decodeBool);
    capture.issueThenFix = lenientOptional(object, Key::issueThenFix, json::decodeBool);
    capture.trimStart = lenientOptional(object, Key::trimStart, json::decodeDouble);
    capture.trimEnd = lenientOptional(object, Key::trimEnd, json::decodeDouble);
    capture.spokenStart = lenientOptional(object, Key::spokenStart, json::decodeDouble);
    capture.parentID = lenientOptional(object, Key::parentID, json::decodeUuid);

    capture.clip = lenientOptional(object, Key::clip, ClipInfo::fromJson);
    capture.report = lenientOptional(object, Key::report, BugReport::fromJson);
    capture.analysis = lenientOptional(object, Key::analysis, AnalysisInfo::fromJson);
    capture.handoff = lenientOptional(object, Key::handoff, HandoffInfo::fromJson);
    capture.action = lenientOptional(object, Key::action, decodeAction);
    capture.evidence = lenientOptional(object, Key::evidence, CaptureEvidence::fromJson);
    capture.fixTarget = lenientOptional(object, Key::fixTarget, FixTarget::fromJson);

    capture.annotations =
        lenient(object, Key::annotations, json::listOf(Annotation::fromJson), QList<Annotation>());
    capture.issues =
        lenient(object, Key::issues, json::listOf(IssueLink::fromJson), QList<IssueLink>());
    capture.attachedErrorKeys =
        lenient(object, Key::attachedErrorKeys, decodeStrings, QList<QString>());
    capture.pastedImageFileNames =
        lenient(object, Key::pastedImageFileNames, decodeStrings, QList<QString>());

    capture.environment =
        lenient(object, Key::environment, EnvironmentInfo::fromJson, EnvironmentInfo());
    capture.reportEditedByUser = lenient(object, Key::reportEditedByUser, json::decodeBool, false);
    capture.eventCount = lenient(object, Key::eventCount, json::decodeInt, 0);
    return capture;
}

QJsonObject BugCapture::toJson() const
{
    QJsonObject object{
        {Key::id, json::encodeUuid(id)},
        {Key::sessionID, json::encodeUuid(sessionID)},
        {Key::number, number},
        {Key::createdAt, json::encodeDate(createdAt)},
        {Key::status, status.toJson()},
        {Key::folderName, folderName},
        {Key::comment, comment},
        {Key::annotations, json::encodeList(annotations, toJsonOf<Annotation>())},
        {Key::environment, environment.toJson()},
        {Key::issues, json::encodeList(issues, toJsonOf<IssueLink>())},
        {Key::reportEditedByUser, reportEditedByUser},
        {Key::eventCount, eventCount},
        {Key::attachedErrorKeys, json::encodeStrings(attachedErrorKeys)},
        {Key::pastedImageFileNames, json::encodeStrings(pastedImageFileNames)},
    };
    using json::putOptional;
    putOptional(object, Key::clip, clip, toJsonOf<ClipInfo>());
    putOptional(object, Key::thumbnailFileName, thumbnailFileName);
    putOptional(object, Key::voiceTranscript, voiceTranscript);
    putOptional(object, Key::voiceNoteFileName, voiceNoteFileName);
    putOptional(object, Key::autoTriggered, autoTriggered);
    putOptional(object, Key::sweep, sweep);
    putOptional(object, Key::evidenceClipFileName, evidenceClipFileName);
    putOptional(object, Key::evidenceImageFileName, evidenceImageFileName);
    putOptional(object, Key::report, report, toJsonOf<BugReport>());
    putOptional(object, Key::analysis, analysis, toJsonOf<AnalysisInfo>());
    putOptional(object, Key::trimStart, trimStart);
    putOptional(object, Key::trimEnd, trimEnd);
    putOptional(object, Key::handoff, handoff, toJsonOf<HandoffInfo>());
    putOptional(object, Key::parentID, parentID, json::encodeUuid);
    putOptional(object, Key::spokenStart, spokenStart);
    putOptional(object, Key::action, action, [](CaptureAction value) { return toText(value); });
    putOptional(object, Key::evidence, evidence, toJsonOf<CaptureEvidence>());
    putOptional(object, Key::issueThenFix, issueThenFix);
    putOptional(object, Key::fixTarget, fixTarget, toJsonOf<FixTarget>());
    return object;
}

size_t qHash(const BugCapture &capture, size_t seed)
{
    seed = hashFields(seed, capture.id, capture.sessionID, capture.number, capture.createdAt,
                      capture.status, capture.folderName, capture.clip, capture.thumbnailFileName,
                      capture.comment, capture.voiceTranscript, capture.voiceNoteFileName,
                      capture.autoTriggered, capture.sweep, capture.evidenceClipFileName,
                      capture.evidenceImageFileName, capture.annotations);
    return hashFields(seed, capture.environment, capture.report, capture.analysis, capture.issues,
                      capture.reportEditedByUser, capture.eventCount, capture.trimStart,
                      capture.trimEnd, capture.handoff, capture.parentID, capture.spokenStart,
                      capture.action, capture.evidence, capture.attachedErrorKeys,
                      capture.issueThenFix, capture.fixTarget, capture.pastedImageFileNames);
}

} // namespace tollix
