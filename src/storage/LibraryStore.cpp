#include "storage/LibraryStore.h"

#include "model/AppLog.h"
#include "model/JsonCoding.h"
#include "platform/files/AtomicWrite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStandardPaths>

#include <sys/stat.h>

namespace tollix {

namespace {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString resolveRoot(const std::optional<QString> &given)
{
    if (given)
        return *given;
    if (qEnvironmentVariableIsSet("TOLLIX_LIBRARY_ROOT"))
        return qEnvironmentVariable("TOLLIX_LIBRARY_ROOT");
    return {};
}

} // namespace

LibraryStore::LibraryStore(std::optional<QString> root)
{
    m_root = resolveRoot(root);
    if (m_root.isEmpty()) {
        m_root = defaultRoot();
        moveFormerLibrary(formerRoot(), m_root);
    }
    m_sessionsDirectory = QDir(m_root).filePath(QStringLiteral("Sessions"));
    m_bufferDirectory = QDir(m_root).filePath(QStringLiteral("Buffer"));

    QDir().mkpath(m_sessionsDirectory);
    QDir().mkpath(m_bufferDirectory);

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

qint64 LibraryStore::readSchemaVersion(const QString &root, const QString &sessionsDirectory)
{
    QFile file(QDir(root).filePath(QStringLiteral("library.json")));
    if (file.open(QIODevice::ReadOnly)) {
        try {
            const QJsonObject info = json::decodeObject(json::parseDocument(file.readAll()));
            return json::required(info, QStringLiteral("schemaVersion"), json::decodeInt);
        } catch (const json::DecodeError &) {
        }
    }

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

void LibraryStore::clearBuffer() const
{
    QDir buffer(m_bufferDirectory);
    const QFileInfoList entries =
        buffer.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

qint64 LibraryStore::directorySize() const
{
    QSet<QPair<quint64, quint64>> seen;
    qint64 total = 0;
    QDirIterator walk(m_root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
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
    return platform::writeFileAtomically(path, data, error);
}

} // namespace tollix
