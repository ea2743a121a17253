#include "handoff/FileChecks.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace tollix {

namespace {

bool namesFile(const QByteArray &path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

bool FileChecks::isFile(const QString &path)
{
    Check check{QFile::encodeName(path), false};
    check.wasFile = namesFile(check.path);
    const bool isFile = check.wasFile;
    m_checks.append(std::move(check));
    return isFile;
}

bool FileChecks::stillHold() const
{
    return std::all_of(m_checks.cbegin(), m_checks.cend(),
                       [](const Check &check) { return namesFile(check.path) == check.wasFile; });
}

} // namespace tollix
