#include "support/TemporaryLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tollix::test {

TemporaryLibrary::TemporaryLibrary() : m_directory(QDir::temp().filePath("tollix-library-XXXXXX"))
{
    if (!m_directory.isValid())
        ADD_FAILURE() << "No temporary library folder: " << m_directory.errorString().toStdString();
}

QString TemporaryLibrary::root() const
{
    return m_directory.path();
}

QString TemporaryLibrary::path(const QString &relativePath) const
{
    return m_directory.filePath(relativePath);
}

QString TemporaryLibrary::createCaptureFolder(const QString &sessionFolder,
                                              const QString &captureFolder) const
{
    const QString folder =
        path(QStringLiteral("Sessions/%1/Bugs/%2").arg(sessionFolder, captureFolder));
    if (!QDir().mkpath(folder))
        ADD_FAILURE() << "Could not create " << folder.toStdString();
    return folder;
}

QString TemporaryLibrary::writeFile(const QString &relativePath, const QByteArray &bytes) const
{
    const QString file = path(relativePath);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         out.write(bytes) == bytes.size() && out.flush();
    if (!written)
        ADD_FAILURE() << "Could not write " << file.toStdString() << ": "
                      << out.errorString().toStdString();
    return file;
}

} // namespace tollix::test
