#pragma once

#include <QString>
#include <QStringList>

namespace tollix::platform {

// A folder of its own in the temporary directory for one piece of work
// (frames for an agent, a bundle being staged), readable by its user alone
// and removed with everything in it when the object goes. While it lives it
// holds a lock on itself, so that removeAbandoned, run at a later start,
// removes only the folders of work that ended without removing its own (a
// crash, a kill).
class ScratchFolder
{
public:
    // Makes the folder name in the temporary directory, 0700. Not valid on
    // failure, with the reason in error().
    explicit ScratchFolder(const QString &name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return m_descriptor >= 0; }
    const QString &error() const { return m_error; }
    const QString &path() const { return m_path; }
    QString filePath(const QString &fileName) const;

    // Removes the folders of the temporary directory whose names begin with
    // one of prefixes, that belong to this user and that no living
    // ScratchFolder holds; links are left alone, and so is a folder made in
    // the last minute (it may not hold its lock yet). Returns how many went.
    static int removeAbandoned(const QStringList &prefixes);

private:
    QString m_path;
    QString m_error;
    int m_descriptor = -1;
};

} // namespace tollix::platform
