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

using platform::FolderDescriptor;

const QString sessionFileName = QStringLiteral("session.json");

struct SessionToMigrate
{
    // The session's folder name.
    QString entry;
    QJsonObject object;
};

struct MigrationInput
{
    QList<SessionToMigrate> sessions;
    std::optional<QDateTime> earliestStart;
    QList<QString> sourceDescriptions;
};

// A session folder that is a link is never read or written through.
[[nodiscard]] std::optional<QJsonObject> readSessionObject(const FolderDescriptor &sessions,
                                                           const QString &entry)
{
    const std::optional<QByteArray> data = sessions.folder(entry).readFile(sessionFileName);
    if (!data)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

MigrationInput collectSessions(const FolderDescriptor &sessions)
{
    MigrationInput input;
    for (const QString &entry : sessions.entries()) {
        const std::optional<QJsonObject> object = readSessionObject(sessions, entry);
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

        input.sessions.append({entry, *object});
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

// Gives each session its project; false when one of them could not be
// written, which then keeps its old content.
[[nodiscard]] bool assignSessions(const FolderDescriptor &sessionsFolder,
                                  const QString &sessionsDirectory,
                                  const QList<SessionToMigrate> &sessions, const QUuid &projectID)
{
    bool allWritten = true;
    for (SessionToMigrate session : sessions) {
        session.object.insert(QStringLiteral("projectID"), json::encodeUuid(projectID));
        QString error;
        const FolderDescriptor folder = sessionsFolder.folder(session.entry, &error);
        if (!folder.isValid() ||
            !folder.writeFile(sessionFileName, LibraryStore::encode(session.object), &error,
                              LibraryStore::fileMode)) {
            AppLog::store().error(
                "Could not write %1: %2",
                logPublic(QDir(sessionsDirectory).filePath(session.entry + "/session.json")),
                logPublic(error));
            allWritten = false;
        }
    }
    return allWritten;
}

// The project of an earlier migration that stopped before every session had
// been given it: the first of a projects file that reads completely.
std::optional<Project> earlierProject(const QString &projectsPath)
{
    QFile file(projectsPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const QList<Project> projects =
            ProjectsFile::fromJson(json::parseDocument(file.readAll())).projects;
        if (!projects.isEmpty())
            return projects.first();
    } catch (const json::DecodeError &) {
    }
    return std::nullopt;
}

} // namespace

std::optional<Project>
LibraryStore::migrateToProjects(const QString &root, const QString &sessionsDirectory, bool *failed)
{
    if (failed)
        *failed = false;
    const QString projectsPath = QDir(root).filePath(QStringLiteral("projects.json"));
    const bool resuming = QFileInfo::exists(projectsPath);
    const std::optional<Project> earlier =
        resuming ? earlierProject(projectsPath) : std::optional<Project>();
    if (resuming && !earlier)
        return std::nullopt;

    // A Sessions folder that is a link is not entered.
    const QFileInfo sessionsInfo(sessionsDirectory);
    const FolderDescriptor sessions =
        FolderDescriptor::open(sessionsInfo.absolutePath()).folder(sessionsInfo.fileName());
    const MigrationInput input = collectSessions(sessions);
    if (input.sessions.isEmpty())
        return std::nullopt;

    const Project project = resuming ? *earlier : firstProject(input);

    // projects.json goes first: should it fail, no session points at a
    // project that does not exist, and the next opening tries again.
    QString error;
    if (!resuming &&
        !writeAtomically(projectsPath, encode(ProjectsFile{{project}}.toJson()), &error)) {
        AppLog::store().error("Could not write projects.json: %1", logPublic(error));
        if (failed)
            *failed = true;
        return std::nullopt;
    }

    // A session left out stays unmarked, so the next opening gives it the
    // project written above.
    if (!assignSessions(sessions, sessionsDirectory, input.sessions, project.id) && failed)
        *failed = true;
    AppLog::store().info("Migrated %1 session(s) into the first project",
                         static_cast<qint64>(input.sessions.size()));
    if (resuming)
        return std::nullopt;
    return project;
}

} // namespace tollix
