#include "support/FolderSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tollix::test {

namespace {

void take(const QString &root, const QString &relative, const QStringList &leaveOut,
          QMap<QString, QByteArray> &entries)
{
    const QDir folder(relative.isEmpty() ? root : QDir(root).filePath(relative));
    const QStringList names = folder.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString path = relative.isEmpty() ? name : relative + u'/' + name;
        if (leaveOut.contains(path))
            continue;
        const QFileInfo info(QDir(root).filePath(path));
        if (info.isSymLink()) {
            entries.insert(path, "l:" + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            entries.insert(path, "d");
            take(root, path, leaveOut, entries);
        } else if (info.isFile()) {
            QFile file(info.filePath());
            entries.insert(
                path, "f:" + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?")));
        } else {
            entries.insert(path, "o");
        }
    }
}

QString shown(const QByteArray &entry)
{
    return entry.size() > 60 ? QString::fromUtf8(entry.left(60)) + QStringLiteral("…")
                             : QString::fromUtf8(entry);
}

} // namespace

FolderSnapshot FolderSnapshot::of(const QString &folder, const QStringList &leaveOut)
{
    FolderSnapshot snapshot;
    take(folder, {}, leaveOut, snapshot.m_entries);
    return snapshot;
}

QString FolderSnapshot::differencesFrom(const FolderSnapshot &other) const
{
    QStringList lines;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (!other.m_entries.contains(it.key()))
            lines.append(QStringLiteral("only before: ") + it.key());
        else if (other.m_entries.value(it.key()) != it.value())
            lines.append(
                QStringLiteral("changed: %1 (%2 → %3)")
                    .arg(it.key(), shown(it.value()), shown(other.m_entries.value(it.key()))));
    }
    for (auto it = other.m_entries.cbegin(); it != other.m_entries.cend(); ++it) {
        if (!m_entries.contains(it.key()))
            lines.append(QStringLiteral("only after: ") + it.key());
    }
    return lines.join(u'\n');
}

void PrintTo(const FolderSnapshot &snapshot, std::ostream *out)
{
    *out << snapshot.size() << " entries";
}

} // namespace tollix::test
