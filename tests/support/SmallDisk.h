#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tollix::test {

// A file system of a few bytes, mounted over a temporary folder, that fills
// up as a real disk does (ENOSPC). Mounting needs a mount namespace of the
// test's own: run the test isolated through launcher() (IsolatedRun.h),
// which works without privileges where user namespaces are allowed.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // Whether it is mounted; why not in error().
    bool isValid() const { return m_mounted; }
    const QString &error() const { return m_error; }
    QString path() const { return m_folder.path(); }

    // A mount namespace of its own, as root of a user namespace of its own.
    static QStringList launcher();

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_error;
};

} // namespace tollix::test
