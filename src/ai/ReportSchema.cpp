#include "ai/ReportSchema.h"

#include <QJsonArray>
#include <QStringList>

namespace tollix {

namespace {

const QString typeKey = QStringLiteral("type");
const QString descriptionKey = QStringLiteral("description");
const QString propertiesKey = QStringLiteral("properties");
const QString requiredKey = QStringLiteral("required");
const QString itemsKey = QStringLiteral("items");

const QStringList itemPropertyOrder = {
    QStringLiteral("title"),
    QStringLiteral("summary"),
    QStringLiteral("expected_behavior"),
    QStringLiteral("actual_behavior"),
    QStringLiteral("reproduction_steps"),
    QStringLiteral("relevant_timestamps"),
    QStringLiteral("severity"),
    QStringLiteral("confidence"),
    QStringLiteral("uncertainty_notes"),
    QStringLiteral("environment_observations"),
    QStringLiteral("report_type"),
    QStringLiteral("outcome"),
    QStringLiteral("bug_window"),
    QStringLiteral("evidence"),
    QStringLiteral("screenshot_time"),
    QStringLiteral("duplicate_of"),
};

QJsonObject typed(const char *type, const QString &description = {})
{
    QJsonObject property{{typeKey, QString::fromLatin1(type)}};
    if (!description.isEmpty())
        property.insert(descriptionKey, description);
    return property;
}

QJsonObject stringList(const QString &description = {})
{
    QJsonObject property = typed("array", description);
    property.insert(itemsKey, typed("string"));
    return property;
}

QJsonObject enumeration(const QStringList &values, const QString &description = {})
{
    QJsonObject property = typed("string", description);
    property.insert(QStringLiteral("enum"), QJsonArray::fromStringList(values));
    return property;
}

QJsonObject closedObject(const QJsonObject &properties, const QStringList &required)
{
    return {
        {typeKey, QStringLiteral("object")},
        {QStringLiteral("additionalProperties"), false},
        {propertiesKey, properties},
        {requiredKey, QJsonArray::fromStringList(required)},
    };
}

QJsonObject timestampObject()
{
    return closedObject(
        {
            {QStringLiteral("time"), typed("string", QStringLiteral("mm:ss on the clip timeline"))},
            {QStringLiteral("description"), typed("string")},
        },
        {QStringLiteral("time"), QStringLiteral("description")});
}

QJsonObject windowObject()
{
    return closedObject(
        {
            {QStringLiteral("start"),
             typed("string", QStringLiteral("mm:ss where the relevant flow BEGINS (first action "
                                            "that leads to the issue)"))},
            {QStringLiteral("end"),
             typed("string", QStringLiteral("mm:ss where the issue is fully visible (after the "
                                            "failure appears)"))},
        },
        {QStringLiteral("start"), QStringLiteral("end")});
}

const QString titleDescription = QStringLiteral(
    "Short, specific title (max ~80 chars), like a good issue title. For a bug, name the defect; "
    "for a feature/improvement, name the change imperatively (e.g. 'Add dark-mode toggle', "
    "'Align header title with icon').");

const QString summaryDescription = QStringLiteral(
    "ONE line: the problem itself (bug) or the change/feature requested — the headline a "
    "developer needs. No session narration, no 'the tester…' preamble, no story.");

const QString stepsDescription = QStringLiteral(
    "For a bug: numbered steps to reproduce it, each a single imperative sentence naming concrete "
    "UI elements. For an improvement or feature: the concrete steps to implement it, or "
    "acceptance criteria. Empty when outcome is none/unclear.");

const QString outcomeDescription = QStringLiteral(
    "Is there an actionable item here AT ALL — a bug, an improvement, or a feature request? "
    "'confirmed' = yes: either a defect you can see, OR a change / new capability the tester asks "
    "for in speech or notes (a feature or improvement does NOT require anything to be broken — "
    "the app can work perfectly and it is still a valid feature). 'unclear' = you cannot tell "
    "whether there is an actionable item. 'none' = the tester is just using or exploring the app "
    "normally, with no defect AND no request or suggestion. When 'none' or 'unclear', leave "
    "reproduction_steps EMPTY and invent nothing. Use report_type to say which kind when "
    "confirmed.");

const QString duplicateDescription = QStringLiteral(
    "The key (like \"R2\") of the entry under \"Already reported in this project\" that is the "
    "SAME issue as this item; an empty string when it is new or there is no such section.");

const QString additionalItemsDescription = QStringLiteral(
    "ONLY when the tester raised MORE THAN ONE clearly distinct bug/improvement/feature in this "
    "clip: each ADDITIONAL one as its own full item (same fields). The single clearest one stays "
    "in the top-level fields; put the rest here. Almost always an EMPTY array — NEVER split one "
    "issue into pieces; only separate genuinely different things.");

QJsonObject itemProperties()
{
    QJsonObject relevantTimestamps = typed("array");
    relevantTimestamps.insert(itemsKey, timestampObject());
    return {
        {QStringLiteral("title"), typed("string", titleDescription)},
        {QStringLiteral("summary"), typed("string", summaryDescription)},
        {QStringLiteral("expected_behavior"), typed("string")},
        {QStringLiteral("actual_behavior"), typed("string")},
        {QStringLiteral("reproduction_steps"), stringList(stepsDescription)},
        {QStringLiteral("relevant_timestamps"), relevantTimestamps},
        {QStringLiteral("severity"),
         enumeration({QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high"),
                      QStringLiteral("critical"), QStringLiteral("unknown")})},
        {QStringLiteral("confidence"),
         typed("number", QStringLiteral("0-1: how confident you are that the described bug and "
                                        "steps are correct."))},
        {QStringLiteral("uncertainty_notes"),
         typed("string", QStringLiteral("What you could not determine from the evidence; empty "
                                        "string if nothing."))},
        {QStringLiteral("environment_observations"),
         stringList(QStringLiteral("Facts visible in the recording that matter for reproduction "
                                   "(app, page/URL, screen, data state)."))},
        {QStringLiteral("report_type"),
         enumeration(
             {QStringLiteral("bug"), QStringLiteral("improvement"), QStringLiteral("feature")},
             QStringLiteral("bug = something is broken/behaves wrong; improvement = change "
                            "an existing thing (alignment, wording, UX polish); feature = "
                            "a brand-new capability the tester requests."))},
        {QStringLiteral("outcome"), enumeration({QStringLiteral("confirmed"),
                                                 QStringLiteral("unclear"), QStringLiteral("none")},
                                                outcomeDescription)},
        {QStringLiteral("bug_window"), windowObject()},
        {QStringLiteral("evidence"),
         enumeration(
             {QStringLiteral("video"), QStringLiteral("screenshot"), QStringLiteral("both")},
             QStringLiteral("Which asset communicates this best: a short video of the "
                            "flow, a single annotated screenshot (e.g. for a static layout "
                            "issue), or both."))},
        {QStringLiteral("screenshot_time"),
         typed("string", QStringLiteral("mm:ss of the single frame that best SHOWS the issue "
                                        "(used for the screenshot)."))},
        {QStringLiteral("duplicate_of"), typed("string", duplicateDescription)},
    };
}

QJsonObject buildRoot()
{
    QJsonObject properties = itemProperties();
    QJsonObject additionalItems = typed("array", additionalItemsDescription);
    additionalItems.insert(itemsKey, ReportSchema::itemSchema());
    properties.insert(QStringLiteral("additional_items"), additionalItems);
    return closedObject(properties,
                        itemPropertyOrder + QStringList{QStringLiteral("additional_items")});
}

} // namespace

const QJsonObject &ReportSchema::itemSchema()
{
    static const QJsonObject schema = closedObject(itemProperties(), itemPropertyOrder);
    return schema;
}

const QJsonObject &ReportSchema::root()
{
    static const QJsonObject schema = buildRoot();
    return schema;
}

} // namespace tollix
