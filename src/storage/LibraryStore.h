#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// Owns the library folder on disk: where it lives, its layout, its schema
// version, and the shared way record files are encoded and written. Fixed
// after construction, so any thread may use it; it holds no lock and no
// cache, and every write replaces its file atomically.
class LibraryStore
{
public:
    static constexpr int currentSchemaVersion = 2;

    // The record of library.json.
    struct LibraryInfo
    {
        qint64 schemaVersion = 0;
    };

    // Opens (creating and migrating as needed) the library at root, or at
    // TOLLIX_LIBRARY_ROOT, or at the default folder under the user's data
    // folder. Never fails.
    explicit LibraryStore(std::optional<QString> root = std::nullopt);

    const QString &root() const { return m_root; }
    const QString &sessionsDirectory() const { return m_sessionsDirectory; }
    const QString &bufferDirectory() const { return m_bufferDirectory; }

    // Removes everything inside the buffer folder, hidden entries included.
    void clearBuffer() const;
    // Bytes on disk under the root; hidden entries skipped, hard links once.
    qint64 directorySize() const;

    // "yyyy-MM-dd_HHmmss_" in local time, then the first 8 characters of id.
    static QString folderName(const QDateTime &start, const QUuid &id);

    // The library's record form: indented, keys sorted.
    static QByteArray encode(const QJsonObject &object);
    // Writes data to path atomically; returns false and fills error on failure.
    static bool writeAtomically(const QString &path, const QByteArray &data,
                                QString *error = nullptr);

    // Where the library lives when no root is given and no variable is set.
    static QString defaultRoot();
    static QString formerRoot();

private:
    static bool moveFormerLibrary(const QString &formerPath, const QString &newPath);
    static qint64 readSchemaVersion(const QString &root, const QString &sessionsDirectory);
    static void writeSchemaVersion(qint64 version, const QString &root);
    bool migrate() const;

    QString m_root;
    QString m_sessionsDirectory;
    QString m_bufferDirectory;
};

} // namespace tollix
