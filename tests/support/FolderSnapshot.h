#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <ostream>

namespace tollix::test {

// Everything under a folder at one moment, without following links: each
// entry's path relative to the folder with its kind and, for a file, its
// bytes, for a link, where it points. Two snapshots are equal when nothing
// was added, removed or changed by a single byte.
class FolderSnapshot
{
public:
    // The folder's tree now; entries named in leaveOut (relative paths) are
    // not taken.
    static FolderSnapshot of(const QString &folder, const QStringList &leaveOut = {});

    bool operator==(const FolderSnapshot &) const = default;

    // What differs from other, one entry a line, for a failure message.
    QString differencesFrom(const FolderSnapshot &other) const;
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString &relativePath) const { return m_entries.contains(relativePath); }

private:
    // Relative path to "d", "f:<bytes>", "l:<target>" or "o".
    QMap<QString, QByteArray> m_entries;
};

void PrintTo(const FolderSnapshot &snapshot, std::ostream *out);

} // namespace tollix::test
