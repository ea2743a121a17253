#include "model/BugCapture.h"

#include "model/JsonCoding.h"

#include <QCborValue>
#include <QJsonArray>

namespace tollix {

namespace {

namespace Key {
const QString report = QStringLiteral("report");
const QString annotations = QStringLiteral("annotations");
const QString environment = QStringLiteral("environment");
const QString entries = QStringLiteral("entries");
} // namespace Key

const auto decodeAnnotations = json::listOf(Annotation::fromJson);

// The held report texts of a report's JSON: only the keys it has.
QJsonObject heldTexts(const QJsonObject &report)
{
    QJsonObject texts;
    for (const QString &key : BugReport::heldTextKeys()) {
        if (const auto found = report.constFind(key); found != report.constEnd())
            texts.insert(key, *found);
    }
    return texts;
}

// An empty text reads back as a missing one; an empty list need not (no
// additional items differs from an empty list of them), so lists stay.
bool isEmptyText(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined() ||
           (value.isString() && value.toString().isEmpty());
}

// Drops the texts that hold nothing.
QJsonObject withoutEmptyTexts(QJsonObject texts)
{
    for (auto it = texts.begin(); it != texts.end();)
        it = isEmptyText(*it) ? texts.erase(it) : it + 1;
    return texts;
}

void clearTexts(BugReport &report)
{
    report.summary.clear();
    report.expectedBehavior.clear();
    report.actualBehavior.clear();
    report.reproductionSteps.clear();
    report.uncertaintyNotes.clear();
    report.environmentObservations.clear();
    report.screenshotTime.clear();
    report.additionalItems.reset();
}

template<class Value> void fillIfEmpty(Value &field, const Value &held)
{
    if (field.isEmpty())
        field = held;
}

void restoreTexts(BugReport &report, const BugReport &held)
{
    fillIfEmpty(report.summary, held.summary);
    fillIfEmpty(report.expectedBehavior, held.expectedBehavior);
    fillIfEmpty(report.actualBehavior, held.actualBehavior);
    fillIfEmpty(report.reproductionSteps, held.reproductionSteps);
    fillIfEmpty(report.uncertaintyNotes, held.uncertaintyNotes);
    fillIfEmpty(report.environmentObservations, held.environmentObservations);
    fillIfEmpty(report.screenshotTime, held.screenshotTime);
    if (!report.additionalItems)
        report.additionalItems = held.additionalItems;
}

// Held details in the shape they take, with every key they can have and
// no texts: what the compressor is told to expect. Only a hint; a key
// missing here costs a few bytes, never a detail.
QByteArray detailsDictionary()
{
    BugReport report;
    report.additionalItems = QList<BugReport>{BugReport()};
    report.reproductionSteps = {QString()};
    report.environmentObservations = {QString()};
    Annotation annotation;
    for (const ShapeKind kind : allShapeKinds()) {
        AnnotationShape shape;
        shape.kind = kind;
        shape.points = {NPoint(), NPoint()};
        shape.text = shape.domSelector = QString();
        annotation.shapes.append(shape);
    }
    EnvironmentInfo environment;
    for (const char *key :
         {"os", "machine", "tollix_version", "captured_source", "recording", "captured_at",
          "main_display", "locale", "timezone", "target_app", "foreground_apps"})
        environment.setValue(QString(), QString::fromLatin1(key));
    const QJsonObject shape{{Key::report, report.toJson()},
                            {Key::annotations, QJsonArray{annotation.toJson()}},
                            {Key::environment, environment.toJson()}};
    return QCborValue::fromJsonValue(shape).toCbor();
}

const QByteArray &dictionary()
{
    static const QByteArray bytes = detailsDictionary();
    return bytes;
}

HeldDetails heldFrom(const QJsonObject &details, qsizetype annotationCount)
{
    if (details.isEmpty())
        return {};
    return HeldDetails(QCborValue::fromJsonValue(details).toCbor(), annotationCount, dictionary());
}

} // namespace

void BugCapture::holdDetails()
{
    if (!heldDetails.isEmpty())
        return;
    QJsonObject details;
    if (report) {
        const QJsonObject texts = withoutEmptyTexts(heldTexts(report->toJson()));
        if (!texts.isEmpty())
            details.insert(Key::report, texts);
    }
    if (!annotations.isEmpty())
        details.insert(Key::annotations, json::encodeList(annotations, [](const Annotation &a) {
                           return a.toJson();
                       }));
    if (environment != EnvironmentInfo())
        details.insert(Key::environment, environment.toJson());
    heldDetails = heldFrom(details, annotations.size());
    if (heldDetails.isEmpty())
        return;
    if (report)
        clearTexts(*report);
    annotations = {};
    environment = {};
}

BugCapture BugCapture::fromJsonHoldingDetails(const QJsonValue &value)
{
    if (!value.isObject())
        return fromJson(value);
    // The details go aside as the file has them and are never decoded
    // here: decoded and then dropped, they would leave the heap of a large
    // library's read full of holes between the records it keeps.
    QJsonObject object = value.toObject();
    QJsonObject details;
    qsizetype annotationCount = 0;
    if (const QJsonValue annotations = object.take(Key::annotations); annotations.isArray()) {
        annotationCount = json::lenient(QJsonObject{{Key::annotations, annotations}},
                                        Key::annotations, decodeAnnotations, QList<Annotation>())
                              .size();
        if (annotationCount > 0)
            details.insert(Key::annotations, annotations);
    }
    if (const QJsonValue environment = object.take(Key::environment);
        !environment.toObject().value(Key::entries).toArray().isEmpty())
        details.insert(Key::environment, environment);
    if (const auto report = object.find(Key::report);
        report != object.end() && report->isObject()) {
        QJsonObject rest = report->toObject();
        const QJsonObject texts = withoutEmptyTexts(heldTexts(rest));
        if (!texts.isEmpty()) {
            details.insert(Key::report, texts);
            for (const QString &key : BugReport::heldTextKeys())
                rest.remove(key);
            *report = rest;
        }
    }
    BugCapture capture = fromJson(object);
    // Held as the file has them, so a damaged detail reads back as it would
    // have read here.
    capture.heldDetails = heldFrom(details, annotationCount);
    return capture;
}

BugCapture BugCapture::withDetails() const
{
    if (heldDetails.isEmpty())
        return *this;
    BugCapture whole = *this;
    whole.heldDetails = {};
    const QJsonObject details =
        QCborValue::fromCbor(heldDetails.bytes(dictionary())).toJsonValue().toObject();
    if (whole.report && details.contains(Key::report))
        restoreTexts(*whole.report, BugReport::fromJson(details.value(Key::report)));
    if (whole.annotations.isEmpty())
        whole.annotations =
            json::lenient(details, Key::annotations, decodeAnnotations, QList<Annotation>());
    if (whole.environment == EnvironmentInfo())
        whole.environment =
            json::lenient(details, Key::environment, EnvironmentInfo::fromJson, EnvironmentInfo());
    return whole;
}

qsizetype BugCapture::annotationCount() const
{
    return heldDetails.isEmpty() || !annotations.isEmpty() ? annotations.size()
                                                           : heldDetails.annotationCount();
}

} // namespace tollix
