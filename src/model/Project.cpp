#include "model/Project.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {

const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString createdAtKey = QStringLiteral("createdAt");
const QString defaultActionKey = QStringLiteral("defaultAction");
const QString sourceKeyKey = QStringLiteral("sourceKey");
const QString sourceDescriptionKey = QStringLiteral("sourceDescription");
const QString issueRepositoryKey = QStringLiteral("issueRepository");
const QString issueProviderKey = QStringLiteral("issueProvider");
const QString trackerDefaultsKey = QStringLiteral("trackerDefaults");
const QString issueLabelsKey = QStringLiteral("issueLabels");
const QString autoCreateIssuesKey = QStringLiteral("autoCreateIssues");
const QString fixTargetKey = QStringLiteral("fixTarget");
const QString workingDirectoryKey = QStringLiteral("workingDirectory");
const QString shellCommandKey = QStringLiteral("shellCommand");
const QString ampProjectKey = QStringLiteral("ampProject");
const QString ampOrbSizeKey = QStringLiteral("ampOrbSize");

QMap<QString, TrackerDefault> decodeTrackerDefaults(const QJsonValue &value)
{
    QMap<QString, TrackerDefault> map;
    const QJsonObject object = json::decodeObject(value);
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), TrackerDefault::fromJson(it.value()));
    return map;
}

QString text(const QJsonObject &object, const QString &key)
{
    return json::lenient(object, key, json::decodeString, QString());
}

} // namespace

std::optional<TrackerDefault> Project::trackerDefault(IssueProvider provider) const
{
    const auto found = trackerDefaults.constFind(toText(provider));
    if (found == trackerDefaults.cend())
        return std::nullopt;
    return *found;
}

QJsonObject Project::toJson() const
{
    QJsonObject defaults;
    for (auto it = trackerDefaults.cbegin(); it != trackerDefaults.cend(); ++it)
        defaults.insert(it.key(), it.value().toJson());

    QJsonObject object{
        {idKey, json::encodeUuid(id)},
        {nameKey, name},
        {createdAtKey, json::encodeDate(createdAt)},
        {defaultActionKey, captureActionText.encode(defaultAction)},
        {sourceKeyKey, sourceKey},
        {sourceDescriptionKey, sourceDescription},
        {issueRepositoryKey, issueRepository},
        {trackerDefaultsKey, defaults},
        {workingDirectoryKey, workingDirectory},
        {shellCommandKey, shellCommand},
        {ampProjectKey, ampProject},
        {ampOrbSizeKey, ampOrbSize},
    };
    json::putOptional(object, issueProviderKey, issueProvider,
                      [](IssueProvider provider) { return issueProviderText.encode(provider); });
    json::putOptional(object, issueLabelsKey, issueLabels);
    json::putOptional(object, autoCreateIssuesKey, autoCreateIssues);
    json::putOptional(object, fixTargetKey, fixTarget,
                      [](const FixTarget &target) { return target.toJson(); });
    return object;
}

Project Project::fromJson(const QJsonValue &value, const platform::Clock &clock)
{
    const QJsonObject object = json::decodeObject(value);
    Project project;
    project.id = json::required(object, idKey, json::decodeUuid);
    project.createdAt = json::lenient(object, createdAtKey, json::decodeDate, QDateTime());
    if (!project.createdAt.isValid())
        project.createdAt = clock.now();
    project.defaultAction = json::lenient(
        object, defaultActionKey, [](const QJsonValue &v) { return captureActionText.decode(v); },
        CaptureAction::issue);

    project.sourceKey = text(object, sourceKeyKey);
    project.sourceDescription = text(object, sourceDescriptionKey);
    project.issueRepository = text(object, issueRepositoryKey);
    project.workingDirectory = text(object, workingDirectoryKey);
    project.shellCommand = text(object, shellCommandKey);
    project.ampProject = text(object, ampProjectKey);
    project.ampOrbSize = text(object, ampOrbSizeKey);

    project.issueProvider = json::lenientOptional(
        object, issueProviderKey, [](const QJsonValue &v) { return issueProviderText.decode(v); });
    project.issueLabels = json::lenientOptional(object, issueLabelsKey, json::decodeString);
    project.autoCreateIssues = json::lenientOptional(object, autoCreateIssuesKey, json::decodeBool);
    project.fixTarget = json::lenientOptional(object, fixTargetKey, FixTarget::fromJson);

    project.trackerDefaults = json::lenient(object, trackerDefaultsKey, decodeTrackerDefaults,
                                            QMap<QString, TrackerDefault>());
    // Older files held one destination for the project's provider.
    if (project.trackerDefaults.isEmpty() && project.issueProvider) {
        if (auto legacy =
                json::lenientOptional(object, LegacyKeys::trackerDefault, TrackerDefault::fromJson))
            project.trackerDefaults.insert(toText(*project.issueProvider), *legacy);
    }

    project.name = json::lenient(object, nameKey, json::decodeString, QString());
    if (project.name.isEmpty())
        project.name = defaultName;
    return project;
}

size_t qHash(const Project &project, size_t seed)
{
    size_t defaultsHash = ::qHash(project.trackerDefaults.size(), seed);
    for (auto it = project.trackerDefaults.cbegin(); it != project.trackerDefaults.cend(); ++it)
        defaultsHash = hashFields(defaultsHash, it.key(), it.value());
    return hashFields(seed, project.id, project.name, project.createdAt, project.defaultAction,
                      project.sourceKey, project.sourceDescription, project.issueRepository,
                      project.issueProvider, defaultsHash, project.issueLabels,
                      project.autoCreateIssues, project.fixTarget, project.workingDirectory,
                      project.shellCommand, project.ampProject, project.ampOrbSize);
}

} // namespace tollix
