// The session, capture, event and project files of the library.

#include "storage/LibraryStore.h"

#include "model/AppLog.h"
#include "model/JsonCoding.h"
#include "model/ProjectsFile.h"
#include "model/StringPool.h"
#include "storage/LibraryError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

#include <malloc.h>

namespace tollix {

namespace {

using platform::FolderDescriptor;

const QString sessionsName = QStringLiteral("Sessions");
const QString bugsName = QStringLiteral("Bugs");
const QString linkReason = QStringLiteral("a link, not a folder of the library");

// Why data that does not parse as JSON could not be read.
QString readFailure(const QByteArray &data)
{
    if (data.isEmpty())
        return QStringLiteral("empty");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(data);
    if (utf8.hasError())
        return QStringLiteral("not valid UTF-8 text");
    return QStringLiteral("not valid JSON (cut short or damaged)");
}

// A record file as read from a folder: the record, or why it could not be
// read; neither when the file is not there.
template<class Record> struct RecordRead
{
    std::optional<Record> record;
    QString failure;
};

template<class Record, class Decode = Record (*)(const QJsonValue &)>
[[nodiscard]] RecordRead<Record> readRecordFile(const FolderDescriptor &folder, const QString &name,
                                                Decode decode = &Record::fromJson)
{
    RecordRead<Record> read;
    if (folder.kind(name) == FolderDescriptor::Kind::missing)
        return read;
    std::optional<QByteArray> data = folder.readFile(name, &read.failure);
    if (!data)
        return read;
    QJsonValue value;
    try {
        value = json::parseDocument(*data);
    } catch (const json::DecodeError &) {
        read.failure = readFailure(*data);
        return read;
    }
    // The file's bytes are done with once parsed: a library read side by
    // side holds a file's bytes, its document or its record, never all three.
    data.reset();
    try {
        read.record = decode(value);
    } catch (const json::DecodeError &error) {
        read.failure = QStringLiteral("not a record this version reads: ") + error.description();
    }
    return read;
}

// The child folder name of parent, made first with create; invalid with the
// reason in error otherwise.
FolderDescriptor step(const FolderDescriptor &parent, const QString &name, bool create,
                      QString *error)
{
    if (!parent.isValid())
        return {};
    return create ? parent.makeFolder(name, LibraryStore::folderMode, error)
                  : parent.folder(name, error);
}

void writeRecordFile(const FolderDescriptor &folder, const QString &name, const QByteArray &data)
{
    QString error;
    if (!folder.writeFile(name, data, &error, LibraryStore::fileMode))
        throw LibraryError(QStringLiteral("The file “%1” couldn’t be saved: %2").arg(name, error));
}

LibraryError folderFailure(const QString &name, bool create, const QString &reason)
{
    return LibraryError(
        QStringLiteral("The folder “%1” couldn’t be %2: %3")
            .arg(name, create ? QStringLiteral("created") : QStringLiteral("opened"), reason));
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

std::optional<QString> LibraryStore::bugFolderPath(const QString &folderName,
                                                   const Session &session) const
{
    const std::optional<QString> sessionPath = sessionFolder(session);
    if (!sessionPath || !isPlainName(folderName))
        return std::nullopt;
    return QDir(*sessionPath).filePath(QStringLiteral("Bugs/") + folderName);
}

std::optional<QString> LibraryStore::fileInBugFolder(const QString &folderName,
                                                     const Session &session,
                                                     const QString &fileName) const
{
    const std::optional<QString> folder = bugFolderPath(folderName, session);
    if (!folder || !isPlainName(fileName))
        return std::nullopt;
    return QDir(*folder).filePath(fileName);
}

namespace {

// One session folder as read from disk: its record, its readable captures,
// and what was left alone.
struct SessionRead
{
    std::optional<Session> session;
    QList<CaptureSummary> captures;
    QList<UnreadableFile> unreadable;
};

QString relativePath(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(u'/');
}

void readCaptures(const FolderDescriptor &sessionFolder, const QString &entry, SessionRead &read)
{
    const FolderDescriptor::Kind bugsKind = sessionFolder.kind(bugsName);
    if (bugsKind == FolderDescriptor::Kind::link) {
        AppLog::store().error("Skipping %1/Bugs: it is a link", logPublic(entry));
        read.unreadable.append({relativePath({sessionsName, entry, bugsName}), linkReason});
        return;
    }
    const FolderDescriptor bugs = sessionFolder.folder(bugsName);
    const QStringList entries = bugs.entries();
    read.captures.reserve(entries.size());
    for (const QString &bugEntry : entries) {
        const QString shown = relativePath({sessionsName, entry, bugsName, bugEntry});
        const FolderDescriptor::Kind kind = bugs.kind(bugEntry);
        if (kind == FolderDescriptor::Kind::link) {
            AppLog::store().error("Skipping the bug folder %1: it is a link", logPublic(bugEntry));
            read.unreadable.append({shown, linkReason});
            continue;
        }
        if (kind != FolderDescriptor::Kind::folder)
            continue;
        RecordRead<CaptureSummary> bug = readRecordFile<CaptureSummary>(
            bugs.folder(bugEntry), QStringLiteral("bug.json"), &CaptureSummary::fromJson);
        if (!bug.record) {
            if (!bug.failure.isEmpty()) {
                AppLog::store().error("Skipping unreadable bug at %1", logPublic(bugEntry));
                read.unreadable.append({shown + QStringLiteral("/bug.json"), bug.failure});
            }
            continue;
        }
        CaptureSummary capture = std::move(*bug.record);
        capture.folderName = bugEntry;
        capture.sessionID = read.session->id;
        read.captures.append(std::move(capture));
    }
}

SessionRead readSessionFolder(const QString &root, const QString &entry)
{
    SessionRead read;
    const FolderDescriptor sessions = FolderDescriptor::open(root).folder(sessionsName);
    const QString shown = relativePath({sessionsName, entry});
    const FolderDescriptor::Kind kind = sessions.kind(entry);
    if (kind == FolderDescriptor::Kind::link) {
        AppLog::store().error("Skipping the session folder %1: it is a link", logPublic(entry));
        read.unreadable.append({shown, linkReason});
        return read;
    }
    if (kind != FolderDescriptor::Kind::folder)
        return read;
    const FolderDescriptor folder = sessions.folder(entry);
    const RecordRead<Session> session =
        readRecordFile<Session>(folder, QStringLiteral("session.json"));
    if (!session.record) {
        if (!session.failure.isEmpty()) {
            AppLog::store().error("Skipping unreadable session at %1 — its bugs will not appear",
                                  logPublic(entry));
            read.unreadable.append({shown + QStringLiteral("/session.json"), session.failure});
        }
        return read;
    }
    read.session = session.record;
    read.session->folderName = entry;
    readCaptures(folder, entry, read);
    return read;
}

// Where a capture lies among the session reads, and when it was taken.
struct CapturePlace
{
    qint64 createdAt = 0;
    qsizetype read = 0;
    qsizetype index = 0;
};

// How many bytes of emptied session lists the allocator may keep while the
// records move on.
constexpr qsizetype gatherTrimBytes = qsizetype(8) << 20;

// Moves each capture once, straight to its place in a list made at its full
// size, and lets each session's list go as soon as it is emptied: the
// records are never copied, and the list never grows while the session
// lists still hold the rest. The allocator keeps the pages of the emptied
// lists while the moved records fill new ones; handing them back every few
// megabytes keeps the records from being resident twice.
QList<CaptureSummary> gather(QList<SessionRead> &reads, const std::vector<CapturePlace> &order)
{
    std::vector<qsizetype> left(reads.size());
    for (const CapturePlace &place : order)
        ++left[place.read];
    QList<CaptureSummary> captures;
    // Room for the captures the session adds: without it the first one made
    // after start-up moves every record to a larger list, on the main
    // thread. Pages of it never written are never resident.
    const auto size = qsizetype(order.size());
    captures.reserve(size + size / 8 + 256);
    qsizetype untrimmed = 0;
    for (const CapturePlace &place : order) {
        QList<CaptureSummary> &from = reads[place.read].captures;
        captures.append(std::move(from[place.index]));
        if (--left[place.read] > 0)
            continue;
        untrimmed += from.capacity() * qsizetype(sizeof(CaptureSummary));
        from = {};
        if (untrimmed >= gatherTrimBytes) {
            ::malloc_trim(0);
            untrimmed = 0;
        }
    }
    return captures;
}

} // namespace

LoadedLibrary LibraryStore::load(std::stop_token stop) const
{
    LoadedLibrary library;
    const FolderDescriptor root = FolderDescriptor::open(m_root);
    if (root.kind(sessionsName) == FolderDescriptor::Kind::link) {
        AppLog::store().error("Not reading the Sessions folder: it is a link");
        library.unreadable.append({sessionsName, linkReason});
        return library;
    }

    // Session folders are independent, so they are read side by side; the
    // result is ordered exactly as a one-by-one read would order it.
    const QStringList entries = root.folder(sessionsName).entries();
    const QString libraryRoot = m_root;
    // The texts that captures repeat are kept once for the whole library.
    StringPool texts;
    // On threads of the read's own: Qt's painter hands large fills to the
    // shared pool and waits for them, so a read holding all of that pool
    // would hold every window's painting, and a quit, until it ended.
    QThreadPool readers;
    readers.setMaxThreadCount(QThread::idealThreadCount());
    QList<SessionRead> reads = QtConcurrent::blockingMapped<QList<SessionRead>>(
        &readers, entries, [libraryRoot, &texts, stop](const QString &entry) {
            if (stop.stop_requested())
                return SessionRead{};
            const StringPool::Scope pooled(texts);
            return readSessionFolder(libraryRoot, entry);
        });
    if (stop.stop_requested())
        return {};

    struct Group
    {
        QString key;
        qsizetype index;
    };
    std::vector<Group> groups;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        library.unreadable.append(reads[i].unreadable);
        if (!reads[i].session)
            continue;
        library.sessions.append(*reads[i].session);
        groups.push_back({json::uuidText(reads[i].session->id), i});
    }

    // Captures by session identifier, then by number, keeping folder order on ties.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group &a, const Group &b) { return a.key < b.key; });
    std::vector<CapturePlace> order;
    for (auto group = groups.begin(); group != groups.end();) {
        const auto first = qsizetype(order.size());
        auto next = group;
        for (; next != groups.end() && next->key == group->key; ++next) {
            const QList<CaptureSummary> &captures = reads[next->index].captures;
            for (qsizetype c = 0; c < captures.size(); ++c)
                order.push_back({0, next->index, c});
        }
        const auto numberOf = [&reads](const CapturePlace &place) {
            return reads[place.read].captures[place.index].number;
        };
        std::stable_sort(order.begin() + first, order.end(),
                         [&numberOf](const CapturePlace &a, const CapturePlace &b) {
                             return numberOf(a) < numberOf(b);
                         });
        group = next;
    }
    // Then the list reads as the captures were taken, whatever order their
    // sessions' identifiers sort in; equal times keep their order. Each
    // instant is worked out once: a library holds thousands.
    for (CapturePlace &place : order)
        place.createdAt = reads[place.read].captures[place.index].createdAt.toMSecsSinceEpoch();
    std::stable_sort(order.begin(), order.end(), [](const CapturePlace &a, const CapturePlace &b) {
        return a.createdAt < b.createdAt;
    });
    library.captures = gather(reads, order);
    reads = {};
    // The files' documents and the session lists were freed among records
    // that stay: hand the pages they leave empty back to the system.
    ::malloc_trim(0);

    std::stable_sort(library.sessions.begin(), library.sessions.end(),
                     [](const Session &a, const Session &b) { return a.startedAt > b.startedAt; });
    return library;
}

void LibraryStore::requireWritable() const
{
    if (m_newerSchemaVersion)
        throw LibraryError(QStringLiteral("This library was written by a newer version of "
                                          "Tollix, so this version only reads it."));
}

FolderDescriptor LibraryStore::openSessionFolder(const Session &session, bool create) const
{
    if (!isPlainName(session.folderName))
        throw LibraryError(unsafeFolderMessage(session.folderName));
    if (create)
        requireWritable();
    QString error;
    const FolderDescriptor root = FolderDescriptor::open(m_root, &error);
    FolderDescriptor folder =
        step(step(root, sessionsName, create, &error), session.folderName, create, &error);
    if (create && folder.isValid() && !step(folder, bugsName, true, &error).isValid())
        folder = {};
    if (!folder.isValid())
        throw folderFailure(session.folderName, create, error);
    return folder;
}

FolderDescriptor LibraryStore::openBugFolder(const BugCapture &capture, const Session &session,
                                             bool create) const
{
    if (isPlainName(session.folderName) && !isPlainName(capture.folderName))
        throw LibraryError(unsafeFolderMessage(capture.folderName));
    const FolderDescriptor sessionFolder = openSessionFolder(session, create);
    QString error;
    FolderDescriptor folder =
        step(step(sessionFolder, bugsName, create, &error), capture.folderName, create, &error);
    if (!folder.isValid())
        throw folderFailure(capture.folderName, create, error);
    return folder;
}

void LibraryStore::ensureSessionFolder(const Session &session) const
{
    openSessionFolder(session, true);
}

void LibraryStore::bugFolder(const BugCapture &capture, const Session &session) const
{
    openBugFolder(capture, session, true);
}

void LibraryStore::saveSession(const Session &session) const
{
    writeRecordFile(openSessionFolder(session, true), QStringLiteral("session.json"),
                    encode(session.toJson()));
}

void LibraryStore::saveBug(const BugCapture &capture, const Session &session) const
{
    writeRecordFile(openBugFolder(capture, session, true), QStringLiteral("bug.json"),
                    encode(capture.toJson()));
}

void LibraryStore::saveEvents(const QList<InputEvent> &events, const BugCapture &capture,
                              const Session &session) const
{
    const FolderDescriptor folder = openBugFolder(capture, session, true);
    const QJsonArray array =
        json::encodeList(events, [](const InputEvent &event) { return event.toJson(); });
    writeRecordFile(folder, QStringLiteral("events.json"), json::encodeDocument(array));
}

QList<InputEvent> LibraryStore::loadEvents(const BugCapture &capture, const Session &session) const
{
    std::optional<QByteArray> data;
    try {
        data = openBugFolder(capture, session, false).readFile(QStringLiteral("events.json"));
    } catch (const LibraryError &) {
    }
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

void LibraryStore::deleteBugFolder(const BugCapture &capture, const Session &session) const
{
    // Refusing a name that is not plain keeps a blank capture from removing
    // its session's whole Bugs folder.
    if (!isPlainName(session.folderName))
        throw LibraryError(unsafeFolderMessage(session.folderName));
    if (!isPlainName(capture.folderName))
        throw LibraryError(unsafeFolderMessage(capture.folderName));
    requireWritable();
    QString error;
    const FolderDescriptor root = FolderDescriptor::open(m_root, &error);
    const FolderDescriptor bugs =
        step(step(step(root, sessionsName, false, &error), session.folderName, false, &error),
             bugsName, false, &error);
    // Nothing to remove; a folder on the way that is a link is never entered.
    if (!bugs.isValid())
        return;
    // A link in its place goes itself; what it leads to stays.
    if (!bugs.remove(capture.folderName, &error))
        throw LibraryError(QStringLiteral("The folder “%1” couldn’t be removed: %2")
                               .arg(capture.folderName, error));
}

QString LibraryStore::projectsPath() const
{
    return QDir(m_root).filePath(QStringLiteral("projects.json"));
}

namespace {

const QString projectsName = QStringLiteral("projects.json");

// Why a projects file cannot be read; nothing when every project in it can:
// the lenient reader turns one damaged project into an empty list, and
// saving over that would lose every project.
std::optional<QString> projectsFileProblem(const QByteArray &data)
{
    try {
        const QJsonObject object = json::decodeObject(json::parseDocument(data));
        const QJsonValue projects = object.value(QStringLiteral("projects"));
        if (projects.isUndefined() || projects.isNull())
            return std::nullopt;
        for (const QJsonValue &project : json::decodeArray(projects))
            Project::fromJson(project);
        return std::nullopt;
    } catch (const json::DecodeError &error) {
        return data.isEmpty() ? QStringLiteral("empty") : error.description();
    }
}

// Why what stands at projects.json cannot be read; nothing when it can or
// when nothing is there.
std::optional<QString> projectsProblem(const FolderDescriptor &root,
                                       std::optional<QByteArray> *content = nullptr)
{
    if (root.kind(projectsName) == FolderDescriptor::Kind::missing)
        return std::nullopt;
    QString failure;
    const std::optional<QByteArray> data = root.readFile(projectsName, &failure);
    if (content)
        *content = data;
    if (!data)
        return failure;
    return projectsFileProblem(*data);
}

} // namespace

QList<Project> LibraryStore::loadProjects(std::optional<UnreadableFile> *unreadable) const
{
    const FolderDescriptor root = FolderDescriptor::open(m_root);
    std::optional<QByteArray> data;
    if (const std::optional<QString> problem = projectsProblem(root, &data)) {
        AppLog::store().error("projects.json could not be read: %1", logPublic(*problem));
        if (unreadable)
            *unreadable = UnreadableFile{projectsName, *problem};
    }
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
    requireWritable();
    QString error;
    const FolderDescriptor root = FolderDescriptor::open(m_root, &error);
    if (!root.isValid())
        throw LibraryError(QStringLiteral("The library folder couldn’t be opened: ") + error);
    // Something other than a file (a folder) is not moved about: the save
    // fails until it is gone.
    const FolderDescriptor::Kind kind = root.kind(projectsName);
    if (kind == FolderDescriptor::Kind::folder || kind == FolderDescriptor::Kind::other)
        throw LibraryError(QStringLiteral("projects.json is not a file, so it was not replaced."));
    if (kind == FolderDescriptor::Kind::file && projectsProblem(root)) {
        const QString aside =
            projectsName + QStringLiteral(".unreadable-") +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHHmmss.zzzZ"));
        if (!root.rename(projectsName, aside))
            throw LibraryError(QStringLiteral("projects.json can’t be read and couldn’t be moved "
                                              "aside, so it was not overwritten."));
        AppLog::store().error("projects.json could not be read; moved it aside to %1",
                              logPublic(aside));
    }
    writeRecordFile(root, projectsName, encode(ProjectsFile{projects}.toJson()));
}

} // namespace tollix
