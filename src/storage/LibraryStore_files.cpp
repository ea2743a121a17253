// The session, capture, event and project files of the library.

#include "storage/LibraryStore.h"

#include "model/AppLog.h"
#include "model/JsonCoding.h"
#include "model/ProjectsFile.h"
#include "storage/LibraryError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

namespace tollix {

namespace {

QStringList visibleEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

[[nodiscard]] std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

template<class Record> [[nodiscard]] std::optional<Record> decodeRecordFile(const QString &path)
{
    const std::optional<QByteArray> data = readWholeFile(path);
    if (!data)
        return std::nullopt;
    try {
        return Record::fromJson(json::parseDocument(*data));
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw LibraryError(QStringLiteral("The folder “%1” couldn’t be created.").arg(path));
}

void writeRecordFile(const QString &path, const QByteArray &data)
{
    QString error;
    if (!LibraryStore::writeAtomically(path, data, &error))
        throw LibraryError(QStringLiteral("The file “%1” couldn’t be saved: %2")
                               .arg(QFileInfo(path).fileName(), error));
}

QString unsafeFolderMessage(const QString &name)
{
    return QStringLiteral("The folder name “%1” is not a plain name.").arg(name);
}

// Reads an events array element by element, keeping what can be read.
QList<InputEvent> readableEvents(const QJsonValue &value)
{
    QList<InputEvent> kept;
    if (!value.isArray())
        return kept;
    for (const QJsonValue &element : value.toArray()) {
        try {
            kept.append(InputEvent::fromJson(element));
        } catch (const json::DecodeError &) {
        }
    }
    return kept;
}

} // namespace

bool LibraryStore::isPlainName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

std::optional<QString> LibraryStore::sessionFolder(const Session &session) const
{
    if (!isPlainName(session.folderName))
        return std::nullopt;
    return QDir(m_sessionsDirectory).filePath(session.folderName);
}

std::optional<QString> LibraryStore::bugFolderPath(const BugCapture &capture,
                                                   const Session &session) const
{
    const std::optional<QString> sessionPath = sessionFolder(session);
    if (!sessionPath || !isPlainName(capture.folderName))
        return std::nullopt;
    return QDir(*sessionPath).filePath(QStringLiteral("Bugs/") + capture.folderName);
}

std::optional<QString> LibraryStore::bugFile(const BugCapture &capture, const Session &session,
                                             const QString &fileName) const
{
    const std::optional<QString> folder = bugFolderPath(capture, session);
    if (!folder || !isPlainName(fileName))
        return std::nullopt;
    return QDir(*folder).filePath(fileName);
}

namespace {

// One session folder as read from disk: its record and its readable captures.
struct SessionRead
{
    std::optional<Session> session;
    QList<BugCapture> captures;
};

SessionRead readSessionFolder(const QString &sessionsDirectory, const QString &entry)
{
    SessionRead read;
    const QString sessionPath = QDir(sessionsDirectory).filePath(entry);
    const QString sessionFile = QDir(sessionPath).filePath(QStringLiteral("session.json"));
    read.session = decodeRecordFile<Session>(sessionFile);
    if (!read.session) {
        if (QFileInfo::exists(sessionFile))
            AppLog::store().error("Skipping unreadable session at %1 — its bugs will not appear",
                                  logPublic(entry));
        return read;
    }
    read.session->folderName = entry;

    const QString bugsPath = QDir(sessionPath).filePath(QStringLiteral("Bugs"));
    for (const QString &bugEntry : visibleEntries(bugsPath)) {
        const QString bugFile = QDir(bugsPath).filePath(bugEntry + QStringLiteral("/bug.json"));
        std::optional<BugCapture> capture = decodeRecordFile<BugCapture>(bugFile);
        if (!capture) {
            if (QFileInfo::exists(bugFile))
                AppLog::store().error("Skipping unreadable bug at %1", logPublic(bugEntry));
            continue;
        }
        capture->folderName = bugEntry;
        capture->sessionID = read.session->id;
        read.captures.append(std::move(*capture));
    }
    return read;
}

} // namespace

LoadedLibrary LibraryStore::load() const
{
    // Session folders are independent, so they are read side by side; the
    // result is ordered exactly as a one-by-one read would order it.
    const QStringList entries = visibleEntries(m_sessionsDirectory);
    const QString directory = m_sessionsDirectory;
    QList<SessionRead> reads = QtConcurrent::blockingMapped<QList<SessionRead>>(
        entries, [directory](const QString &entry) { return readSessionFolder(directory, entry); });

    LoadedLibrary library;
    struct Group
    {
        QString key;
        qsizetype index;
    };
    std::vector<Group> groups;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        if (!reads[i].session)
            continue;
        library.sessions.append(*reads[i].session);
        groups.push_back({json::uuidText(reads[i].session->id), i});
    }

    // Captures by session identifier, then by number, keeping folder order on ties.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group &a, const Group &b) { return a.key < b.key; });
    for (auto group = groups.begin(); group != groups.end();) {
        const qsizetype first = library.captures.size();
        auto next = group;
        for (; next != groups.end() && next->key == group->key; ++next)
            library.captures.append(std::move(reads[next->index].captures));
        std::stable_sort(
            library.captures.begin() + first, library.captures.end(),
            [](const BugCapture &a, const BugCapture &b) { return a.number < b.number; });
        group = next;
    }

    std::stable_sort(library.sessions.begin(), library.sessions.end(),
                     [](const Session &a, const Session &b) { return a.startedAt > b.startedAt; });
    return library;
}

void LibraryStore::ensureSessionFolder(const Session &session) const
{
    const std::optional<QString> path = sessionFolder(session);
    if (!path)
        throw LibraryError(unsafeFolderMessage(session.folderName));
    makeFolder(QDir(*path).filePath(QStringLiteral("Bugs")));
}

void LibraryStore::bugFolder(const BugCapture &capture, const Session &session) const
{
    if (!sessionFolder(session))
        throw LibraryError(unsafeFolderMessage(session.folderName));
    const std::optional<QString> path = bugFolderPath(capture, session);
    if (!path)
        throw LibraryError(unsafeFolderMessage(capture.folderName));
    makeFolder(*path);
}

void LibraryStore::saveBug(const BugCapture &capture, const Session &session) const
{
    bugFolder(capture, session);
    writeRecordFile(*bugFile(capture, session, QStringLiteral("bug.json")),
                    encode(capture.toJson()));
}

void LibraryStore::saveEvents(const QList<InputEvent> &events, const BugCapture &capture,
                              const Session &session) const
{
    bugFolder(capture, session);
    const QJsonArray array =
        json::encodeList(events, [](const InputEvent &event) { return event.toJson(); });
    writeRecordFile(*bugFile(capture, session, QStringLiteral("events.json")),
                    json::encodeDocument(array));
}

QList<InputEvent> LibraryStore::loadEvents(const BugCapture &capture, const Session &session) const
{
    const std::optional<QString> path = bugFile(capture, session, QStringLiteral("events.json"));
    const std::optional<QByteArray> data = path ? readWholeFile(*path) : std::nullopt;
    if (!data)
        return {};

    QJsonValue value;
    try {
        value = json::parseDocument(*data);
        return json::decodeList(value, InputEvent::fromJson);
    } catch (const json::DecodeError &) {
    }
    const QList<InputEvent> kept = readableEvents(value);
    AppLog::store().error("events.json for %1 was partly unreadable — kept %2 events",
                          logPublic(capture.folderName), static_cast<qint64>(kept.size()));
    return kept;
}

std::optional<QString> LibraryStore::clipURL(const BugCapture &capture,
                                             const Session &session) const
{
    if (!capture.clip)
        return std::nullopt;
    return bugFile(capture, session, capture.clip->fileName);
}

void LibraryStore::deleteBugFolder(const BugCapture &capture, const Session &session) const
{
    // Refusing a name that is not plain keeps a blank capture from removing
    // its session's whole Bugs folder.
    if (!sessionFolder(session))
        throw LibraryError(unsafeFolderMessage(session.folderName));
    const std::optional<QString> path = bugFolderPath(capture, session);
    if (!path)
        throw LibraryError(unsafeFolderMessage(capture.folderName));
    const QFileInfo info(*path);
    if (!info.exists() && !info.isSymLink())
        return;
    const bool removed =
        info.isDir() && !info.isSymLink() ? QDir(*path).removeRecursively() : QFile::remove(*path);
    if (!removed)
        throw LibraryError(
            QStringLiteral("The folder “%1” couldn’t be removed.").arg(capture.folderName));
}

QString LibraryStore::projectsPath() const
{
    return QDir(m_root).filePath(QStringLiteral("projects.json"));
}

namespace {

// A projects file is readable when every project in it can be read: the
// lenient reader turns one damaged project into an empty list, and saving
// over that would lose every project.
bool projectsFileIsReadable(const QByteArray &data)
{
    try {
        const QJsonObject object = json::decodeObject(json::parseDocument(data));
        const QJsonValue projects = object.value(QStringLiteral("projects"));
        if (projects.isUndefined() || projects.isNull())
            return true;
        for (const QJsonValue &project : json::decodeArray(projects))
            Project::fromJson(project);
        return true;
    } catch (const json::DecodeError &) {
        return false;
    }
}

} // namespace

QList<Project> LibraryStore::loadProjects() const
{
    const std::optional<QByteArray> data = readWholeFile(projectsPath());
    if (!data)
        return {};
    try {
        return ProjectsFile::fromJson(json::parseDocument(*data)).projects;
    } catch (const json::DecodeError &) {
        return {};
    }
}

void LibraryStore::saveProjects(const QList<Project> &projects) const
{
    const QString path = projectsPath();
    const std::optional<QByteArray> existing = readWholeFile(path);
    if (existing && !projectsFileIsReadable(*existing)) {
        const QString aside =
            path + QStringLiteral(".unreadable-") +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHHmmss.zzzZ"));
        if (!QFile::rename(path, aside))
            throw LibraryError(QStringLiteral("projects.json can’t be read and couldn’t be moved "
                                              "aside, so it was not overwritten."));
        AppLog::store().error("projects.json could not be read; moved it aside to %1",
                              logPublic(QFileInfo(aside).fileName()));
    }
    writeRecordFile(path, encode(ProjectsFile{projects}.toJson()));
}

} // namespace tollix
