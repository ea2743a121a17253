// Bringing a library from before projects over to one first project.

#include "storage/LibraryStore.h"

#include "model/AppLog.h"
#include "model/JsonCoding.h"
#include "model/ProjectsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>

namespace tollix {

namespace {

struct SessionToMigrate
{
    QString path;
    QJsonObject object;
};

struct MigrationInput
{
    QList<SessionToMigrate> sessions;
    std::optional<QDateTime> earliestStart;
    QList<QString> sourceDescriptions;
};

std::optional<QJsonObject> readSessionObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

MigrationInput collectSessions(const QStringList &entries, const QString &sessionsDirectory)
{
    MigrationInput input;
    for (const QString &entry : entries) {
        const QString path = QDir(sessionsDirectory).filePath(entry + "/session.json");
        const std::optional<QJsonObject> object = readSessionObject(path);
        if (!object || object->contains(QStringLiteral("projectID")))
            continue;

        const QJsonValue started = object->value(QStringLiteral("startedAt"));
        if (started.isString()) {
            const std::optional<QDateTime> date = json::parseDate(started.toString());
            if (date && (!input.earliestStart || *date < *input.earliestStart))
                input.earliestStart = date;
        }
        const QJsonValue source = object->value(QStringLiteral("sourceDescription"));
        if (source.isString() && !source.toString().isEmpty())
            input.sourceDescriptions.append(source.toString());

        input.sessions.append({path, *object});
    }
    return input;
}

QString mostFrequent(const QList<QString> &texts)
{
    QHash<QString, int> counts;
    QString best;
    int bestCount = 0;
    for (const QString &text : texts) {
        const int count = ++counts[text];
        if (count > bestCount) {
            best = text;
            bestCount = count;
        }
    }
    return best;
}

Project firstProject(const MigrationInput &input)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("My Project");
    project.createdAt = input.earliestStart.value_or(QDateTime::currentDateTimeUtc());
    project.defaultAction = CaptureAction::issue;
    project.sourceDescription = mostFrequent(input.sourceDescriptions);
    return project;
}

} // namespace

std::optional<Project> LibraryStore::migrateToProjects(const QString &root,
                                                      const QString &sessionsDirectory,
                                                      bool *failed)
{
    if (failed)
        *failed = false;
    const QString projectsPath = QDir(root).filePath(QStringLiteral("projects.json"));
    if (QFileInfo::exists(projectsPath))
        return std::nullopt;

    const QStringList entries =
        QDir(sessionsDirectory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    const MigrationInput input = collectSessions(entries, sessionsDirectory);
    if (input.sessions.isEmpty())
        return std::nullopt;

    const Project project = firstProject(input);

    // projects.json goes first: should it fail, no session points at a
    // project that does not exist, and the next opening tries again.
    QString error;
    if (!writeAtomically(projectsPath, encode(ProjectsFile{{project}}.toJson()), &error)) {
        AppLog::store().error("Could not write projects.json: %1", logPublic(error));
        if (failed)
            *failed = true;
        return std::nullopt;
    }

    for (SessionToMigrate session : input.sessions) {
        session.object.insert(QStringLiteral("projectID"), json::encodeUuid(project.id));
        writeAtomically(session.path, encode(session.object));
    }
    AppLog::store().info("Migrated %1 session(s) into the first project",
                         static_cast<qint64>(input.sessions.size()));
    return project;
}

} // namespace tollix
