#include "storage/LibraryStore.h"

#include "model/AppLog.h"
#include "model/JsonCoding.h"
#include "platform/files/AtomicWrite.h"
#include "platform/files/FolderDescriptor.h"
#include "platform/files/GuardedRoots.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace tollix {

namespace {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace

LibraryStore::LibraryStore(std::optional<QString> root)
{
    m_root = root ? *root : locate();
    m_sessionsDirectory = QDir(m_root).filePath(QStringLiteral("Sessions"));
    m_bufferDirectory = QDir(m_root).filePath(QStringLiteral("Buffer"));
    // Every writer below the root, whichever layer it is in, then reaches
    // its file from the root without following a link.
    platform::GuardedRoots::add(m_root);

    // Rewriting a newer library would drop what this build does not know.
    if (const std::optional<qint64> stored = storedSchemaVersion(m_root);
        stored && *stored > currentSchemaVersion) {
        m_newerSchemaVersion = stored;
        AppLog::store().error("The library at %1 has schema version %2, newer than this build "
                              "knows (%3); it is opened read-only",
                              logPublic(m_root), *stored, qint64(currentSchemaVersion));
        return;
    }

    createLayout();
    const qint64 version = readSchemaVersion(m_root, m_sessionsDirectory);
    if (version <= 1) {
        // The library is only marked current once it has been brought over;
        // a failed migration is tried again at the next opening.
        bool failed = false;
        migrateToProjects(m_root, m_sessionsDirectory, &failed);
        if (!failed)
            writeSchemaVersion(currentSchemaVersion, m_root);
    }
}

void LibraryStore::createLayout() const
{
    QDir().mkpath(QFileInfo(m_root).absolutePath());
    ::mkdir(QFile::encodeName(m_root).constData(), folderMode);
    QString error;
    const platform::FolderDescriptor library = platform::FolderDescriptor::open(m_root, &error);
    if (!library.isValid()) {
        AppLog::store().error("Could not open the library at %1: %2", logPublic(m_root),
                              logPublic(error));
        return;
    }
    // Clips and typed text are the user's alone, also in a library made
    // before its folders were private.
    struct stat info
    {};
    if (::stat(QFile::encodeName(m_root).constData(), &info) == 0 && info.st_uid == ::getuid() &&
        (info.st_mode & 077) != 0 && library.setMode(folderMode))
        AppLog::store().info("Made the library folder private to its user");

    if (!library.makeFolder(QStringLiteral("Sessions"), folderMode, &error).isValid())
        AppLog::store().error("Could not make the Sessions folder: %1", logPublic(error));
    // The buffer is emptied at every start: emptied through a link, it would
    // empty whatever folder the link leads to.
    const QString buffer = QStringLiteral("Buffer");
    if (library.kind(buffer) == platform::FolderDescriptor::Kind::link) {
        if (library.remove(buffer, &error))
            AppLog::store().info("The Buffer folder was a link; replaced it with a folder of its "
                                 "own and left the place it led to as it was");
        else
            AppLog::store().error("Could not remove the Buffer link: %1", logPublic(error));
    }
    if (!library.makeFolder(buffer, folderMode, &error).isValid())
        AppLog::store().error("Could not make the Buffer folder: %1", logPublic(error));
}

QString LibraryStore::locate()
{
    if (const QString given = qEnvironmentVariable("TOLLIX_LIBRARY_ROOT"); !given.isEmpty())
        return given;
    const QString root = defaultRoot();
    moveFormerLibrary(formerRoot(), root);
    return root;
}

QString LibraryStore::defaultRoot()
{
    return QDir(dataHome()).filePath(QStringLiteral("tollix"));
}

QString LibraryStore::formerRoot()
{
    return QDir(dataHome()).filePath(QStringLiteral("venlow"));
}

bool LibraryStore::moveFormerLibrary(const QString &formerPath, const QString &newPath)
{
    const QFileInfo former(formerPath);
    if (!former.exists() || !former.isDir())
        return false;
    if (QFileInfo::exists(newPath) || QFileInfo(newPath).isSymLink())
        return false;

    QString failure;
    if (!QDir().mkpath(QFileInfo(newPath).absolutePath()))
        failure = QStringLiteral("The folder %1 could not be created.")
                      .arg(QFileInfo(newPath).absolutePath());
    else if (!QDir().rename(formerPath, newPath))
        failure =
            QStringLiteral("The folder %1 could not be moved to %2.").arg(formerPath, newPath);

    if (!failure.isEmpty()) {
        AppLog::app().error("Could not move the old Venlow library: %1", logPublic(failure));
        return false;
    }
    AppLog::app().info("Moved the library from the old Venlow folder to Tollix");
    return true;
}

std::optional<qint64> LibraryStore::storedSchemaVersion(const QString &root)
{
    QFile file(QDir(root).filePath(QStringLiteral("library.json")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const QJsonObject info = json::decodeObject(json::parseDocument(file.readAll()));
        return json::required(info, QStringLiteral("schemaVersion"), json::decodeInt);
    } catch (const json::DecodeError &) {
        return std::nullopt;
    }
}

qint64 LibraryStore::readSchemaVersion(const QString &root, const QString &sessionsDirectory)
{
    if (const std::optional<qint64> stored = storedSchemaVersion(root))
        return *stored;

    const QDir sessions(sessionsDirectory);
    const bool hasSessions =
        sessions.exists() &&
        !sessions.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    const qint64 version = hasSessions ? 1 : currentSchemaVersion;
    writeSchemaVersion(version, root);
    return version;
}

void LibraryStore::writeSchemaVersion(qint64 version, const QString &root)
{
    QJsonObject info;
    info.insert(QStringLiteral("schemaVersion"), version);
    // Unwritten, the version is worked out again at the next opening, and a
    // repeated migration finds nothing left to do.
    QString error;
    if (!writeAtomically(QDir(root).filePath(QStringLiteral("library.json")),
                         json::encodeCompact(info), &error))
        AppLog::store().error("Could not write library.json: %1", logPublic(error));
}

void LibraryStore::clearBuffer(const QSet<QString> &keep) const
{
    if (isReadOnly())
        return;
    const platform::FolderDescriptor library = platform::FolderDescriptor::open(m_root);
    // Not followed when it became a link since the opening.
    const platform::FolderDescriptor buffer = library.folder(QStringLiteral("Buffer"));
    for (const QString &entry : buffer.entries(true)) {
        if (!keep.contains(entry))
            (void)buffer.remove(entry);
    }
}

qint64 LibraryStore::directorySize(const QString &root)
{
    QSet<QPair<quint64, quint64>> seen;
    qint64 total = 0;
    QDirIterator walk(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        struct stat info
        {};
        if (lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        const QPair<quint64, quint64> identity(info.st_dev, info.st_ino);
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        if (S_ISREG(info.st_mode))
            total += info.st_size;
    }
    return total;
}

QString LibraryStore::folderName(const QDateTime &start, const QUuid &id)
{
    static const QLocale posix(QLocale::C);
    return posix.toString(start.toLocalTime(), QStringLiteral("yyyy-MM-dd_HHmmss")) + u'_' +
           json::uuidText(id).left(8);
}

QByteArray LibraryStore::encode(const QJsonObject &object)
{
    return json::encodeDocument(object);
}

bool LibraryStore::writeAtomically(const QString &path, const QByteArray &data, QString *error)
{
    return platform::writeFileAtomically(path, data, error, fileMode);
}

} // namespace tollix
