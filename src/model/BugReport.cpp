#include "model/BugReport.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {

namespace Key {
const QString title = QStringLiteral("title");
const QString summary = QStringLiteral("summary");
const QString expectedBehavior = QStringLiteral("expected_behavior");
const QString actualBehavior = QStringLiteral("actual_behavior");
const QString reproductionSteps = QStringLiteral("reproduction_steps");
const QString relevantTimestamps = QStringLiteral("relevant_timestamps");
const QString severity = QStringLiteral("severity");
const QString confidence = QStringLiteral("confidence");
const QString uncertaintyNotes = QStringLiteral("uncertainty_notes");
const QString environmentObservations = QStringLiteral("environment_observations");
const QString reportType = QStringLiteral("report_type");
const QString outcome = QStringLiteral("outcome");
const QString bugWindow = QStringLiteral("bug_window");
const QString evidence = QStringLiteral("evidence");
const QString screenshotTime = QStringLiteral("screenshot_time");
const QString additionalItems = QStringLiteral("additional_items");
const QString duplicateOf = QStringLiteral("duplicate_of");
const QString environment = QStringLiteral("environment");
} // namespace Key

template<class E, std::size_t N> auto decoderOf(const EnumText<E, N> &texts)
{
    return [&texts](const QJsonValue &value) { return texts.decode(value); };
}

const auto decodeStrings = json::listOf(json::decodeString);

QJsonArray encodeNotes(const QList<TimestampNote> &notes)
{
    return json::encodeList(notes, [](const TimestampNote &note) { return note.toJson(); });
}

QString orIfEmpty(const QString &kept, const QString &replacement)
{
    return kept.isEmpty() ? replacement : kept;
}

} // namespace

bool BugReport::isEmpty() const
{
    return title.trimmed().isEmpty() && summary.trimmed().isEmpty() && expectedBehavior.isEmpty() &&
           actualBehavior.isEmpty() && uncertaintyNotes.isEmpty() && reproductionSteps.isEmpty() &&
           environmentObservations.isEmpty() && !bugWindow;
}

BugReport BugReport::merged(const std::optional<BugReport> &earlier, const BugReport &newer)
{
    if (!earlier)
        return newer;
    BugReport result = newer;
    result.title = orIfEmpty(earlier->title, newer.title);
    result.summary = orIfEmpty(earlier->summary, newer.summary);
    result.expectedBehavior = orIfEmpty(earlier->expectedBehavior, newer.expectedBehavior);
    result.actualBehavior = orIfEmpty(earlier->actualBehavior, newer.actualBehavior);
    result.uncertaintyNotes = orIfEmpty(earlier->uncertaintyNotes, newer.uncertaintyNotes);
    if (!earlier->reproductionSteps.isEmpty())
        result.reproductionSteps = earlier->reproductionSteps;
    result.additionalItems.reset();
    return result;
}

QJsonObject BugReport::jsonObject(const EnvironmentInfo &environment) const
{
    QJsonObject environmentObject;
    const QMap<QString, QString> values = environment.valuesByKey();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        environmentObject.insert(it.key(), it.value());

    return {
        {Key::title, title},
        {Key::summary, summary},
        {Key::expectedBehavior, expectedBehavior},
        {Key::actualBehavior, actualBehavior},
        {Key::reproductionSteps, json::encodeStrings(reproductionSteps)},
        {Key::relevantTimestamps, encodeNotes(relevantTimestamps)},
        {Key::environment, environmentObject},
        {Key::severity, toText(severity)},
        {Key::confidence, confidence},
        {Key::uncertaintyNotes, uncertaintyNotes},
        {Key::reportType, toText(reportType)},
        {Key::outcome, toText(outcome)},
        {Key::bugWindow,
         bugWindow ? QJsonValue(bugWindow->toJson()) : QJsonValue(QJsonValue::Null)},
        {Key::evidence, toText(evidence)},
    };
}

BugReport BugReport::fromJson(const QJsonValue &value)
{
    using json::lenient;
    using json::lenientOptional;
    const QJsonObject object = json::decodeObject(value);
    const BugReport defaults;
    BugReport report;
    report.title = lenient(object, Key::title, json::decodeString, defaults.title);
    report.summary = lenient(object, Key::summary, json::decodeString, defaults.summary);
    report.expectedBehavior =
        lenient(object, Key::expectedBehavior, json::decodeString, defaults.expectedBehavior);
    report.actualBehavior =
        lenient(object, Key::actualBehavior, json::decodeString, defaults.actualBehavior);
    report.reproductionSteps =
        lenient(object, Key::reproductionSteps, decodeStrings, defaults.reproductionSteps);
    report.relevantTimestamps =
        lenient(object, Key::relevantTimestamps, json::listOf(TimestampNote::fromJson),
                defaults.relevantTimestamps);
    report.severity = lenient(object, Key::severity, decoderOf(bugSeverityText), defaults.severity);
    report.confidence = lenient(object, Key::confidence, json::decodeDouble, defaults.confidence);
    report.uncertaintyNotes =
        lenient(object, Key::uncertaintyNotes, json::decodeString, defaults.uncertaintyNotes);
    report.environmentObservations = lenient(object, Key::environmentObservations, decodeStrings,
                                             defaults.environmentObservations);
    report.reportType =
        lenient(object, Key::reportType, decoderOf(reportTypeText), defaults.reportType);
    report.outcome = lenient(object, Key::outcome, decoderOf(reportOutcomeText), defaults.outcome);
    report.bugWindow = lenientOptional(object, Key::bugWindow, BugWindow::fromJson);
    report.evidence =
        lenient(object, Key::evidence, decoderOf(evidenceChoiceText), defaults.evidence);
    report.screenshotTime =
        lenient(object, Key::screenshotTime, json::decodeString, defaults.screenshotTime);
    report.additionalItems =
        lenientOptional(object, Key::additionalItems, json::listOf(BugReport::fromJson));
    report.duplicateOf =
        lenient(object, Key::duplicateOf, json::decodeString, defaults.duplicateOf);
    return report;
}

QJsonObject BugReport::toJson() const
{
    QJsonObject object{
        {Key::title, title},
        {Key::summary, summary},
        {Key::expectedBehavior, expectedBehavior},
        {Key::actualBehavior, actualBehavior},
        {Key::reproductionSteps, json::encodeStrings(reproductionSteps)},
        {Key::relevantTimestamps, encodeNotes(relevantTimestamps)},
        {Key::severity, toText(severity)},
        {Key::confidence, confidence},
        {Key::uncertaintyNotes, uncertaintyNotes},
        {Key::environmentObservations, json::encodeStrings(environmentObservations)},
        {Key::reportType, toText(reportType)},
        {Key::outcome, toText(outcome)},
        {Key::evidence, toText(evidence)},
        {Key::screenshotTime, screenshotTime},
        {Key::duplicateOf, duplicateOf},
    };
    json::putOptional(object, Key::bugWindow, bugWindow,
                      [](const BugWindow &window) { return window.toJson(); });
    json::putOptional(
        object, Key::additionalItems, additionalItems, [](const QList<BugReport> &items) {
            return json::encodeList(items, [](const BugReport &item) { return item.toJson(); });
        });
    return object;
}

const QStringList &BugReport::heldTextKeys()
{
    static const QStringList keys{Key::summary,          Key::expectedBehavior,
                                  Key::actualBehavior,   Key::reproductionSteps,
                                  Key::uncertaintyNotes, Key::environmentObservations,
                                  Key::screenshotTime,   Key::additionalItems};
    return keys;
}

const QStringList &BugReport::headlineKeys()
{
    static const QStringList keys{Key::title,    Key::reportType, Key::outcome,
                                  Key::severity, Key::confidence, Key::duplicateOf};
    return keys;
}

size_t qHash(const BugReport &report, size_t seed)
{
    return hashFields(seed, report.title, report.summary, report.expectedBehavior,
                      report.actualBehavior, report.reproductionSteps, report.relevantTimestamps,
                      report.severity, report.confidence, report.uncertaintyNotes,
                      report.environmentObservations, report.reportType, report.outcome,
                      report.bugWindow, report.evidence, report.screenshotTime,
                      report.additionalItems, report.duplicateOf);
}

} // namespace tollix
