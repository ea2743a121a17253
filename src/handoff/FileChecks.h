#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tollix {

// The files an answer looked for, and whether each was there. Files are
// moved, removed and put back outside the application, so an answer kept
// for later holds only while every file still is, or still is not, there:
// one stat per file tells.
class FileChecks
{
public:
    // Whether path names a file now (links followed); the answer is kept.
    bool isFile(const QString &path);
    // Every kept answer is still what the file system says.
    bool stillHold() const;

    bool operator==(const FileChecks &) const = default;

private:
    struct Check
    {
        QByteArray path;
        bool wasFile = false;

        bool operator==(const Check &) const = default;
    };

    QList<Check> m_checks;
};

} // namespace tollix
