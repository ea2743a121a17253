#include "model/CaptureSummary.h"

#include "model/JsonCoding.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>

namespace tollix {

namespace {

namespace Key {
const QString id = QStringLiteral("id");
const QString report = QStringLiteral("report");
const QString analysis = QStringLiteral("analysis");
const QString annotations = QStringLiteral("annotations");
const QString environment = QStringLiteral("environment");
const QString entries = QStringLiteral("entries");
const QString pastedImageFileNames = QStringLiteral("pastedImageFileNames");
const QString attachedErrorKeys = QStringLiteral("attachedErrorKeys");
} // namespace Key

// The keys of bug.json that only the whole record reads. Of the report and
// the analysis the list keeps a few fields; the rest is held besides.
const QStringList &heldKeys()
{
    static const QStringList keys{QStringLiteral("voiceTranscript"),
                                  QStringLiteral("voiceNoteFileName"),
                                  QStringLiteral("autoTriggered"),
                                  QStringLiteral("sweep"),
                                  Key::annotations,
                                  Key::environment,
                                  QStringLiteral("trimStart"),
                                  QStringLiteral("trimEnd"),
                                  QStringLiteral("spokenStart"),
                                  QStringLiteral("issueThenFix"),
                                  Key::pastedImageFileNames,
                                  Key::attachedErrorKeys,
                                  QStringLiteral("evidence"),
                                  QStringLiteral("fixTarget")};
    return keys;
}

// The keys of the analysis's fields the list keeps.
const QStringList &listedAnalysisKeys()
{
    static const QStringList keys{QStringLiteral("progressMessage")};
    return keys;
}

// The fields both forms have, copied either way.
template<class From, class To> void copyListedFields(const From &from, To &to)
{
    to.id = from.id;
    to.sessionID = from.sessionID;
    to.number = from.number;
    to.createdAt = from.createdAt;
    to.status = from.status;
    to.folderName = from.folderName;
    to.clip = from.clip;
    to.thumbnailFileName = from.thumbnailFileName;
    to.comment = from.comment;
    to.evidenceClipFileName = from.evidenceClipFileName;
    to.evidenceImageFileName = from.evidenceImageFileName;
    to.issues = from.issues;
    to.reportEditedByUser = from.reportEditedByUser;
    to.eventCount = from.eventCount;
    to.handoff = from.handoff;
    to.parentID = from.parentID;
    to.action = from.action;
}

template<class From, class To> void copyReportHeadline(const From &from, To &to)
{
    to.title = from.title;
    to.duplicateOf = from.duplicateOf;
    to.confidence = from.confidence;
    to.severity = from.severity;
    to.reportType = from.reportType;
    to.outcome = from.outcome;
}

void takeListedFields(const BugCapture &from, CaptureSummary &to)
{
    copyListedFields(from, to);
    if (from.report)
        copyReportHeadline(*from.report, to.report.emplace());
    if (from.analysis)
        to.analysis = CaptureSummary::Analysis{from.analysis->progressMessage};
}

// What a bare capture's file holds anyway; not worth holding.
bool isDefault(const QString &key, const QJsonValue &value)
{
    if (key == Key::annotations || key == Key::pastedImageFileNames ||
        key == Key::attachedErrorKeys)
        return value.isArray() && value.toArray().isEmpty();
    if (key == Key::environment)
        return value.toObject().value(Key::entries).toArray().isEmpty();
    return false;
}

// The record as the file has it, without the keys the list keeps.
QJsonObject without(QJsonObject object, const QStringList &keys)
{
    for (const QString &key : keys)
        object.remove(key);
    return object;
}

// The held part of a bug.json object: only the keys it has, and of the
// report and the analysis what the list does not keep.
QJsonObject heldPart(const QJsonObject &object)
{
    QJsonObject held;
    for (const QString &key : heldKeys()) {
        if (const auto found = object.constFind(key);
            found != object.constEnd() && !isDefault(key, *found))
            held.insert(key, *found);
    }
    const std::pair<const QString &, const QStringList &> parts[] = {
        {Key::report, BugReport::headlineKeys()},
        {Key::analysis, listedAnalysisKeys()},
    };
    for (const auto &[key, listed] : parts) {
        const auto found = object.constFind(key);
        if (found == object.constEnd())
            continue;
        held.insert(key, found->isObject() ? QJsonValue(without(found->toObject(), listed))
                                           : QJsonValue(*found));
    }
    return held;
}

// The held part in the shape it takes, with every key it can have and no
// texts: what the compressor is told to expect. Only a hint; a key missing
// here costs a few bytes, never a detail.
QByteArray heldDictionary()
{
    BugCapture capture;
    BugReport &report = capture.report.emplace();
    report.additionalItems = QList<BugReport>{BugReport()};
    report.reproductionSteps = {QString()};
    report.environmentObservations = {QString()};
    report.relevantTimestamps = {TimestampNote()};
    report.bugWindow = BugWindow();
    capture.analysis.emplace().finishedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    capture.voiceTranscript = capture.voiceNoteFileName = QString();
    capture.autoTriggered = capture.sweep = capture.issueThenFix = false;
    capture.trimStart = capture.trimEnd = capture.spokenStart = 0;
    capture.pastedImageFileNames = capture.attachedErrorKeys = {QString()};
    capture.evidence = CaptureEvidence();
    capture.fixTarget = FixTarget::shell();
    Annotation annotation;
    for (const ShapeKind kind : allShapeKinds()) {
        AnnotationShape shape;
        shape.kind = kind;
        shape.points = {NPoint(), NPoint()};
        shape.text = shape.domSelector = QString();
        annotation.shapes.append(shape);
    }
    capture.annotations = {annotation};
    for (const char *key :
         {"os", "machine", "tollix_version", "captured_source", "recording", "captured_at",
          "main_display", "locale", "timezone", "target_app", "foreground_apps"})
        capture.environment.setValue(QString(), QString::fromLatin1(key));
    return QCborValue::fromJsonValue(heldPart(capture.toJson())).toCbor();
}

const QByteArray &dictionary()
{
    static const QByteArray bytes = heldDictionary();
    return bytes;
}

HeldDetails held(const QJsonObject &part, qsizetype annotationCount)
{
    if (part.isEmpty())
        return {};
    return HeldDetails(QCborValue::fromJsonValue(part).toCbor(), annotationCount, dictionary());
}

// The report as the list reads it: its long texts are left out of the
// decode, so that a large library's read does not leave its heap full of
// holes where they were decoded and dropped.
QJsonObject withoutHeldTexts(QJsonObject object)
{
    if (const auto report = object.find(Key::report); report != object.end() && report->isObject())
        *report = without(report->toObject(), BugReport::heldTextKeys());
    return object;
}

} // namespace

CaptureSummary::CaptureSummary(const BugCapture &whole)
{
    takeListedFields(whole, *this);
    rest = held(heldPart(whole.toJson()), whole.annotations.size());
}

CaptureSummary CaptureSummary::fromJson(const QJsonValue &value)
{
    QJsonObject object = json::decodeObject(value);
    const QJsonObject part = heldPart(object);
    for (const QString &key : heldKeys())
        object.remove(key);
    const BugCapture listed = BugCapture::fromJson(withoutHeldTexts(object));
    CaptureSummary summary;
    takeListedFields(listed, summary);
    const qsizetype annotationCount =
        json::lenient(part, Key::annotations, json::listOf(Annotation::fromJson),
                      QList<Annotation>())
            .size();
    summary.rest = held(part, annotationCount);
    return summary;
}

BugCapture CaptureSummary::whole() const
{
    QJsonObject object;
    if (!rest.isEmpty())
        object = QCborValue::fromCbor(rest.bytes(dictionary())).toJsonValue().toObject();
    object.insert(Key::id, json::encodeUuid(id));
    BugCapture capture = BugCapture::fromJson(object);
    copyListedFields(*this, capture);
    if (report)
        copyReportHeadline(*report, capture.report ? *capture.report : capture.report.emplace());
    else
        capture.report.reset();
    if (analysis)
        (capture.analysis ? *capture.analysis : capture.analysis.emplace()).progressMessage =
            analysis->progressMessage;
    else
        capture.analysis.reset();
    return capture;
}

qsizetype CaptureSummary::annotationCount() const
{
    return rest.annotationCount();
}

QString CaptureSummary::displayTitle() const
{
    return BugCapture::displayTitle(report ? std::optional(report->reportType) : std::nullopt,
                                    number);
}

} // namespace tollix
